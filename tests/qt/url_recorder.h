#pragma once

#include <QDesktopServices>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace ravelmoor::dialog_tests {

// Stands in for the desktop's browser and mail program: every address the
// desktop is asked to open with one of the given schemes is recorded in
// `events`, beside whatever else the test records there.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    explicit UrlRecorder(QStringList* events, QStringList schemes = {"https", "http", "mailto"})
        : events_(events), schemes_(std::move(schemes)) {
        for (const QString& scheme : schemes_)
            QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    ~UrlRecorder() override {
        for (const QString& scheme : schemes_) QDesktopServices::unsetUrlHandler(scheme);
    }

public slots:
    void Open(const QUrl& url) { events_->append(QStringLiteral("open ") + url.toString()); }

private:
    QStringList* events_;
    QStringList schemes_;
};

}  // namespace ravelmoor::dialog_tests
