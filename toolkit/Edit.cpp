#include "toolkit/Edit.h"

#include "toolkit/Copy.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QMouseEvent>
#include <QPointer>
#include <QStringView>
#include <QValidator>
#include <algorithm>
#include <limits>
#include <utility>

namespace tk {

// QLineEdit::setMaxLength would also cut assigned text, so the typing limit is
// a validator: every user edit (keys, paste, drop, input method) passes it with
// the whole new text. It drops the characters a field must not take (see the
// header), then tells the inserted part from the text last announced and cuts
// only that part, as maxLength cuts typing, never inside a character.
class Edit::Limiter : public QValidator {
public:
    explicit Limiter(Edit* edit) : QValidator(edit), edit_(edit) {}
    State validate(QString& input, int& pos) const override;

private:
    Edit* edit_;
};

namespace {

// Control characters (C0 with tab, newline and NUL, DEL, C1) and the line and
// paragraph separators break the line the expression is pasted into; format
// characters (direction marks and overrides, zero-width spaces) are invisible.
bool Dropped(char32_t c, bool formats)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    case QChar::Other_Format:
        return formats;
    default:
        return false;
    }
}

// Removes the dropped characters, by code point; pos keeps its place among the
// characters kept. Returns whether any was removed.
bool DropCharacters(QString& input, int& pos, bool formats)
{
    QString kept;
    bool any = false;
    qsizetype cursor = std::clamp<qsizetype>(pos, 0, input.size());
    const qsizetype end = cursor;
    for (qsizetype i = 0; i < input.size();) {
        const bool pair = input[i].isHighSurrogate() && i + 1 < input.size() && input[i + 1].isLowSurrogate();
        const qsizetype units = pair ? 2 : 1;
        const char32_t c = pair ? QChar::surrogateToUcs4(input[i], input[i + 1]) : input[i].unicode();
        if (Dropped(c, formats)) {
            if (!any) {
                kept = input.first(i);
                any = true;
            }
            if (i < end) {
                cursor -= std::min(units, end - i);
            }
        } else if (any) {
            kept.append(QStringView(input).sliced(i, units));
        }
        i += units;
    }
    if (!any) {
        return false;
    }
    input = std::move(kept);
    pos = static_cast<int>(cursor);
    return true;
}

}  // namespace

QValidator::State Edit::Limiter::validate(QString& input, int& pos) const
{
    if (edit_->assigning_) {
        return Acceptable;
    }
    const bool dropped = DropCharacters(input, pos, edit_->dropFormats_);
    const qsizetype limit = edit_->limit_;
    if (input.size() <= limit) {
        // Nothing but control characters inserted: refused outright, as below.
        return dropped && input == edit_->committed_ ? Invalid : Acceptable;
    }
    const QStringView now(input);
    const QStringView before(edit_->committed_);

    // The inserted part ends at the cursor; when the cursor says otherwise
    // (no insertion at it), fall back to the longest common suffix.
    qsizetype end = pos;
    qsizetype suffix = now.size() - end;
    if (end < 0 || suffix < 0 || suffix > before.size() || now.last(suffix) != before.last(suffix)) {
        suffix = 0;
        const qsizetype most = std::min(now.size(), before.size());
        while (suffix < most && now[now.size() - 1 - suffix] == before[before.size() - 1 - suffix]) {
            ++suffix;
        }
        end = now.size() - suffix;
    }
    qsizetype start = 0;
    const qsizetype most = std::min(end, before.size() - suffix);
    while (start < most && now[start] == before[start]) {
        ++start;
    }

    qsizetype room = std::max<qsizetype>(0, limit - (start + suffix));
    if (end - start <= room) {
        return Acceptable;
    }
    if (room > 0 && now[start + room - 1].isHighSurrogate()) {
        --room;
    }
    QString cut = now.first(start + room).toString();
    cut.append(now.last(suffix));
    if (cut == before) {
        // Refused outright: QLineEdit undoes the edit and announces nothing.
        return Invalid;
    }
    input = std::move(cut);
    pos = static_cast<int>(start + room);
    return Acceptable;
}

Edit::Edit(QWidget* parent) : QLineEdit(parent)
{
    // QLineEdit's own limit (32767 by default) cuts a paste before the
    // validator sees it, in the middle of a character if it falls there.
    setMaxLength(std::numeric_limits<int>::max());
    setValidator(new Limiter(this));
    connect(this, &QLineEdit::textChanged, this, &Edit::textChangedByControl);
}

void Edit::setTypingLimit(int characters) { limit_ = std::max(0, characters); }

void Edit::dropFormatCharacters() { dropFormats_ = true; }

void Edit::setInputMethodOff()
{
    inputMethodOff_ = true;
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // The input context asks again on the next focus change; tell it now in
    // case the field already has the focus.
    if (hasFocus()) {
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
    }
}

// Qt 6's input contexts go by the widget's ImEnabled answer alone, and
// QLineEdit answers true whatever Qt::WA_InputMethodEnabled says.
QVariant Edit::inputMethodQuery(Qt::InputMethodQuery query) const { return inputMethodQuery(query, QVariant()); }

QVariant Edit::inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const
{
    if (query == Qt::ImEnabled && inputMethodOff_) {
        return false;
    }
    return QLineEdit::inputMethodQuery(query, std::move(argument));
}

void Edit::setText(const QString& text)
{
    // QLineEdit would still move the cursor and drop the selection.
    if (text == this->text()) {
        return;
    }
    assigning_ = true;
    QLineEdit::setText(text);
    assigning_ = false;
}

void Edit::copy() { CopySelection(this); }

void Edit::cut() { CutSelection(this); }

template <class EditText> void Edit::visit(EditText edit)
{
    if (entered_) {
        edit();
        return;
    }
    const QPointer<Edit> self(this);
    emit enter();
    edit();
    if (self != nullptr) {
        emit exit();
    }
}

void Edit::dropEvent(QDropEvent* event)
{
    visit([&] { QLineEdit::dropEvent(event); });
}

void Edit::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button pastes the primary selection where there is one.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        visit([&] { QLineEdit::mouseReleaseEvent(event); });
    } else {
        QLineEdit::mouseReleaseEvent(event);
    }
}

void Edit::textChangedByControl(const QString& text)
{
    assigning_ = false;
    committed_ = text;
    emit changed();
}

}  // namespace tk
