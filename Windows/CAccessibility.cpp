#include "Windows/CAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace
{
constexpr const char* kAlertProperty = "corvaleAlert";

class CAlertInterface : public QAccessibleWidget
{
public:
    explicit CAlertInterface(QLabel* inLabel)
        : QAccessibleWidget(inLabel, QAccessible::AlertMessage)
    {
    }

    QString text(QAccessible::Text inText) const override
    {
        const auto* label = static_cast<const QLabel*>(widget());
        if (inText == QAccessible::Name)
            return label->accessibleName().isEmpty() ? label->text() : label->accessibleName();
        if (inText == QAccessible::Value)
            return label->text();
        return QAccessibleWidget::text(inText);
    }
};

QAccessibleInterface* CreateAlertInterface(const QString&, QObject* inObject)
{
    auto* label = qobject_cast<QLabel*>(inObject);
    if (label != nullptr && label->property(kAlertProperty).toBool())
        return new CAlertInterface(label);
    return nullptr;
}
} // namespace

void CAccessibility::MarkAsAlert(QLabel* inLabel)
{
    static const bool sInstalled = []
    {
        QAccessible::installFactory(CreateAlertInterface);
        return true;
    }();
    Q_UNUSED(sInstalled);
    inLabel->setProperty(kAlertProperty, true);
    // A text set while the label was built may already have made it the
    // interface of a plain label: that one is dropped for the alert's.
    QAccessibleInterface* built = QAccessible::queryAccessibleInterface(inLabel);
    if (built != nullptr && built->role() != QAccessible::AlertMessage)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(built));
}

void CAccessibility::Announce(QLabel* inLabel)
{
    if (inLabel->text().isEmpty())
        return;
    // Screen readers speak an alert when it comes into view; shown again, the
    // same warning a second time is said a second time.
    inLabel->hide();
    inLabel->show();
    QAccessibleEvent alert(inLabel, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}
