#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// Help > Check Scanner: the operator scans the scanner check of the command
// sheet into its one field, and it tells whether the scanner's keyboard
// layout gave exactly what the symbol holds. What is scanned here goes
// nowhere else.
class CScannerCheckDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CScannerCheckDlg(QWidget* inParent = nullptr);

    // Enter in the field: compares, tells, and empties the field for the next
    // scan. True when the scan matched.
    bool OnScan();
    QLineEdit* GetField() const { return mField; }
    QString GetVerdict() const;

private:
    QLineEdit* mField;
    QLabel* mVerdict;
};
