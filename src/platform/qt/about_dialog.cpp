#include "platform/qt/about_dialog.h"

#include <QKeyEvent>

#include "dialogs/dialog_layout.h"
#include "platform/qt/dialog_look.h"

namespace ravelmoor::qt {
namespace {

namespace look = dialog_look;
using Role = dialog_layout::ControlRole;

}  // namespace

AboutDialog::AboutDialog(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("aboutDialog"));
    const dialog_layout::DialogLayout& layout = dialog_layout::AboutLayout();
    look::PrepareWindow(this, layout);
    look::BuildControls(this, layout);
    okButton_ = look::Find<QPushButton>(this, Role::OkButton);
    websiteLink_ = look::Find<HyperlinkLabel>(this, Role::WebsiteLink);
    emailLink_ = look::Find<HyperlinkLabel>(this, Role::EmailLink);
    // The button's modal result closes the dialog; it has no handler.
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
}

AboutDialog::~AboutDialog() = default;

void AboutDialog::setVisible(bool visible) {
    if (visible) look::CentreOnScreen(this);
    QDialog::setVisible(visible);
    // A window the user just opened takes the keyboard, with or without a
    // window manager to hand it over.
    if (visible) activateWindow();
}

void AboutDialog::keyPressEvent(QKeyEvent* event) {
    // OK is also the cancel button: Escape presses it, and the dialog ends
    // with OK's result rather than a rejection.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        okButton_->click();
        return;
    }
    if (look::PressFocusedButton(this, event)) return;
    QDialog::keyPressEvent(event);
}

}  // namespace ravelmoor::qt
