#pragma once

#include <QDialog>
#include <QPushButton>

#include "platform/qt/hyperlink_label.h"

namespace ravelmoor::qt {

// The About dialog, built from the layout table in
// src/dialogs/dialog_layout.cpp: the set-up dialog's frame and title,
// "Screen saver", the credit line, the logo and two links, one to the web
// site and one that starts an e-mail. It is shown modally over the set-up
// window, centred on the screen; OK, Enter, Escape and Alt+O close it.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* owner);
    ~AboutDialog() override;

    // The controls that do something; each is named for its role in the
    // table.
    QPushButton* OkButton() const { return okButton_; }
    HyperlinkLabel* WebsiteLink() const { return websiteLink_; }
    HyperlinkLabel* EmailLink() const { return emailLink_; }

    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* okButton_ = nullptr;
    HyperlinkLabel* websiteLink_ = nullptr;
    HyperlinkLabel* emailLink_ = nullptr;
};

}  // namespace ravelmoor::qt
