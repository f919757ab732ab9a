/*
 * Builds the About box: the program icon beside the version text, with an OK button that closes
 * it.
 */
#include "Windows/CAboutDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Windows/CPictures.h"

namespace
{
constexpr int kIconSize = 32;
}

CAboutDlg::CAboutDlg(QWidget* inParent) : QDialog(inParent)
{
    setObjectName(QStringLiteral("aboutDialog"));
    setWindowTitle(QStringLiteral("About Corvale Remote"));

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("aboutIcon"));
    // The pixmap is asked for at the widget's device pixel ratio, so the 32-unit icon stays sharp
    // on high-density screens.
    icon->setPixmap(
        CPictures::ProgramIcon().pixmap(QSize(kIconSize, kIconSize), devicePixelRatioF()));
    auto* text = new QLabel(QStringLiteral("Corvale Remote Version 3.0"), this);
    text->setObjectName(QStringLiteral("aboutText"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->setObjectName(QStringLiteral("aboutButtons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addSpacing(kIconSize / 2);
    row->addWidget(text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    // SetFixedSize holds the dialog at its layout's size hint, so the operator cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
