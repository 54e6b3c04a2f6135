#pragma once

#include <QFileDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace ravelmoor::qt {

// The set-up dialog's file-open dialog for the music file. One lives as long
// as the set-up window, so the folder, file name and file type last chosen
// are offered again at the next click.
class MusicOpenDialog {
public:
    // The file types as the dialog lists them, and the patterns behind them.
    static const QStringList& FilterCaptions();
    static const QStringList& FilterPatterns();

    explicit MusicOpenDialog(QWidget* owner);
    ~MusicOpenDialog();
    MusicOpenDialog(const MusicOpenDialog&) = delete;
    MusicOpenDialog& operator=(const MusicOpenDialog&) = delete;

    // Shows the dialog modally, in `initialFolder` when that is not empty.
    // Gives the chosen file's full path, or nothing when the user cancels.
    std::optional<QString> Run(const QString& initialFolder);

    // The dialog itself, made on first use.
    QFileDialog* Dialog();

private:
    QWidget* owner_;
    QPointer<QFileDialog> dialog_;
    QString lastFileName_;
};

}  // namespace ravelmoor::qt
