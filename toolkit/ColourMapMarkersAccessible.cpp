// What a screen reader is told of the colour map's markers: Qt's bridge
// knows nothing inside a custom widget, so the widget is a list and each
// marker an item of it, with its own name, description, place and state.
#include "logic/Conversions.h"
#include "toolkit/ColourMapMarkers.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <vector>

namespace tk {

namespace {

// Keeps the widget and an index rather than a copy of the marker, so every answer reflects the
// widget's current markers. An item can outlast its marker, because the list keeps items until it
// is destroyed itself.
class MarkerItem : public QAccessibleInterface {
public:
    MarkerItem(ColourMapMarkers* markers, std::size_t index) : markers_(markers), index_(index) {}

    // After the markers shrink from 3 to 2, the item with index 2 is invalid; it becomes valid
    // again if a third marker returns.
    bool isValid() const override { return index_ < markers_->markers().size(); }
    // No QObject stands behind a marker, which is why AnnounceMarkers addresses its events to the
    // widget with a child index.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return markers_->window()->windowHandle(); }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(markers_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text kind) const override
    {
        // A reader may still hold an item whose marker is gone, so this check must come before the
        // indexing below.
        if (!isValid())
            return {};
        const Marker& marker = markers_->markers()[index_];
        const QString value = QString::fromStdString(logic::FormatGeneral(marker.value));
        switch (kind) {
        case QAccessible::Name:
            // Positions are spoken from one: index 0 is announced as 1.
            return QStringLiteral("項目 %1: %2").arg(index_ + 1).arg(value);
        case QAccessible::Value:
            return value;
        case QAccessible::Description:
            return marker.description;
        default:
            return {};
        }
    }

    QRect rect() const override
    {
        // markerRect is in the widget's coordinates while accessibility wants the screen's; only
        // the corner needs mapping, as the size is unchanged.
        const QRect area = markers_->markerRect(index_);
        return {markers_->mapToGlobal(area.topLeft()), area.size()};
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.selectable = true;
        state.focusable = true;
        // selected() is an optional: when empty it equals no index, so no item reports itself
        // selected.
        state.selected = markers_->selected() == index_;
        // Keyboard focus belongs to the widget, so the selected item stands in for it, in
        // agreement with focusChild().
        state.focused = state.selected && markers_->hasFocus();
        state.invisible = !isValid();
        return state;
    }

private:
    ColourMapMarkers* markers_;
    std::size_t index_;
};

QAccessibleInterface* Factory(const QString&, QObject* object);

}  // namespace

// The list; its items are made as they are asked for and live as long as it.
class ColourMapMarkersAccessible : public QAccessibleWidget {
public:
    explicit ColourMapMarkersAccessible(ColourMapMarkers* markers) : QAccessibleWidget(markers, QAccessible::List) {}
    ~ColourMapMarkersAccessible() override
    {
        // Registration handed the items to Qt's accessibility cache; deleting them by id frees
        // them and drops them from that cache.
        for (const QAccessible::Id id : items_)
            QAccessible::deleteAccessibleInterface(id);
    }
    // A copy would hold the same ids and delete the items a second time.
    ColourMapMarkersAccessible(const ColourMapMarkersAccessible&) = delete;
    ColourMapMarkersAccessible& operator=(const ColourMapMarkersAccessible&) = delete;

    // Counted from the markers, not items_, which is shorter before items are asked for and longer
    // after markers are removed.
    int childCount() const override { return static_cast<int>(markers()->markers().size()); }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        const auto at = static_cast<std::size_t>(index);
        // Fills every slot up to the one asked for, so that slot i always holds the item of index
        // i: child(2) on an empty list makes items 0, 1 and 2. Later calls return the same
        // objects, which keeps an item's identity stable for the reader.
        while (items_.size() <= at)
            items_.push_back(QAccessible::registerAccessibleInterface(new MarkerItem(markers(), items_.size())));
        return QAccessible::accessibleInterface(items_[at]);
    }

    int indexOfChild(const QAccessibleInterface* item) const override
    {
        // Bounded by both sizes: an item left over from a removed marker gives -1, and no new
        // items are made by searching.
        for (std::size_t i = 0; i < items_.size() && i < markers()->markers().size(); ++i) {
            if (QAccessible::accessibleInterface(items_[i]) == item)
                return static_cast<int>(i);
        }
        return -1;
    }

    QAccessibleInterface* focusChild() const override
    {
        const std::optional<std::size_t> selected = markers()->selected();
        return markers()->hasFocus() && selected ? child(static_cast<int>(*selected)) : nullptr;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The point is in screen coordinates, like rect(). Where markers overlap, the lowest index
        // wins.
        for (int i = 0; i < childCount(); ++i) {
            if (child(i)->rect().contains(x, y))
                return child(i);
        }
        return nullptr;
    }

private:
    ColourMapMarkers* markers() const { return static_cast<ColourMapMarkers*>(widget()); }
    // Mutable because child() is const yet makes items on demand.
    mutable std::vector<QAccessible::Id> items_;
};

namespace {

QAccessibleInterface* Factory(const QString&, QObject* object)
{
    // Returning nullptr for other objects lets Qt go on to its other factories.
    if (auto* markers = qobject_cast<ColourMapMarkers*>(object))
        return new ColourMapMarkersAccessible(markers);
    return nullptr;
}

}  // namespace

namespace detail {

void InstallMarkersAccessibility()
{
    // The static's initialiser runs once, so repeated calls install the factory a single time.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

void AnnounceMarkers(ColourMapMarkers* markers)
{
    const std::optional<std::size_t> selected = markers->selected();
    if (!QAccessible::isActive() || !selected)
        return;
    QAccessibleEvent selection(markers, QAccessible::Selection);
    // Qt finds the item through the list's child(), so this index must count markers exactly as
    // child() does.
    selection.setChild(static_cast<int>(*selected));
    QAccessible::updateAccessibility(&selection);
    // Focus is announced only when the widget really has it; otherwise a selection changed from
    // elsewhere would pull the reader away from the user's place.
    if (markers->hasFocus()) {
        QAccessibleEvent focus(markers, QAccessible::Focus);
        focus.setChild(static_cast<int>(*selected));
        QAccessible::updateAccessibility(&focus);
    }
}

}  // namespace detail

}  // namespace tk
