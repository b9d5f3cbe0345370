#include "toolkit/ContextMenu.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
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
        control->installEventFilter(this);
    }

    QList<QPointer<QAction>> added;

protected:
    // Shift+F10 asks for the menu as the menu key does, where Qt leaves it to
    // the menu key alone: at the caret of a line edit, else mid-control.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != control_ || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F10 || key->modifiers() != Qt::ShiftModifier)
            return false;
        const QRect caret = control_->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QPoint at = caret.isValid() ? caret.center() : control_->rect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, control_->mapToGlobal(at), key->modifiers());
        QCoreApplication::sendEvent(control_, &menu);
        return true;
    }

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
