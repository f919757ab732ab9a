#pragma once

#include <QDialog>

#include "Sheet/CSheetScene.h"

// Help > Command Barcodes: the sheet of command barcodes and the scanner
// check, as corvale-scans commands writes it, to print or to save as PDF or
// SVG.
class CCommandSheetDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CCommandSheetDlg(QWidget* inParent = nullptr);

    const CSheetScene& GetScene() const { return mScene; }
    void OnPrint();
    void OnSave();

private:
    CSheetScene mScene;
};
