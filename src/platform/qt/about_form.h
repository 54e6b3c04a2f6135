#pragma once

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include "platform/qt/dialog_controls.h"
#include "platform/qt/hyperlink_label.h"

namespace ravelmoor {

// The About dialog: the set-up dialog's frame and title, "Screen saver",
// the credit line, the logo and two links, one to the web site and one that
// starts an e-mail. It is shown modally over the set-up window, centred on
// the screen; OK, Enter, Escape and Alt+O close it.
class TAboutFrm : public QDialog {
    Q_OBJECT

public:
    explicit TAboutFrm(QWidget* owner);
    ~TAboutFrm() override;

    // The logo, as the program carries it.
    static QImage LogoImage();

    // The controls, in the order of the window's layout.
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    TShape* Shape1 = nullptr;
    QPushButton* OkBtn = nullptr;
    TShape* Shape4 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Image1 = nullptr;
    qt::HyperlinkLabel* Hyperlink1 = nullptr;
    qt::HyperlinkLabel* Hyperlink2 = nullptr;

    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    qt::HyperlinkLabel* MakeLink(const char* name, const QString& caption, const QString& url, int left,
                         int top);
};

}  // namespace ravelmoor
