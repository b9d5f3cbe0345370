#include "toolkit/ContextMenu.h"

#include <QAction>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QWidget>

namespace tk {
namespace {

// Lives as the control's child: the entries it adds, and the one connection
// that opens the menu.
class Entries : public QObject {
    Q_OBJECT
public:
    explicit Entries(QWidget* control) : QObject(control), control_(control)
    {
        control->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(control, &QWidget::customContextMenuRequested, this, &Entries::popup);
    }

    QList<QPointer<QAction>> added;

private:
    void popup(QPoint at)
    {
        // A line edit has no hook to extend the menu it builds in contextMenuEvent;
        // createStandardContextMenu is that very menu, built the same way.
        auto* edit = qobject_cast<QLineEdit*>(control_);
        QMenu* menu = edit != nullptr ? edit->createStandardContextMenu() : new QMenu(control_);
        if (!menu->isEmpty())
            menu->addSeparator();
        for (const QPointer<QAction>& entry : added) {
            if (entry != nullptr)
                menu->addAction(entry);
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(control_->mapToGlobal(at));
    }

    QWidget* control_;
};

}  // namespace

void AddContextMenuEntry(QWidget* control, QAction* entry)
{
    auto* entries = control->findChild<Entries*>(QString(), Qt::FindDirectChildrenOnly);
    if (entries == nullptr)
        entries = new Entries(control);
    entries->added.append(entry);
}

}  // namespace tk

#include "ContextMenu.moc"
