/*
 * Builds a modal form on the stack, waits for its answer and turns the two fields into a login.
 * The layout and widgets are children of the dialog and go with it, so the texts are read out
 * before it ends.
 */
#include "LoginDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

namespace app {

std::optional<engine::Login> askLogin(const std::string& databaseName)
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Database Login"));
    auto* form = new QFormLayout(&dialog);
    auto* user = new QLineEdit(&dialog);
    auto* password = new QLineEdit(&dialog);
    password->setEchoMode(QLineEdit::Password);
    // The cast picks the QWidget overload, as a bare nullptr would fit the QLayout one too.
    form->addRow(QStringLiteral("Database: %1").arg(QString::fromStdString(databaseName)), static_cast<QWidget*>(nullptr));
    form->addRow(QStringLiteral("&User Name:"), user);
    form->addRow(QStringLiteral("&Password:"), password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Escape and the window's close button count as Cancel.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return engine::Login{user->text().toStdString(), password->text().toStdString()};
}

} // namespace app
