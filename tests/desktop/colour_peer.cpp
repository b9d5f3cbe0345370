// Another Qt program colours are dragged to and from, through the window
// system (XDND under X, the data device natively on Wayland).
// Usage: colour_peer text TEXT           a drag source offering only TEXT
//        colour_peer colour R G B A      one offering only application/x-color
//                                        (four 16-bit values)
//        colour_peer both TEXT R G B A   one offering both
//        colour_peer target              a line edit above a colour dialog
// A source starts its drag when the mouse is pressed in it and prints
// "dropped" or "not dropped" when the drag ends. The target first prints shell
// assignments of the points in its window (client area) where the line edit
// and the dialog's colour well (the swatch showing its current colour, which
// takes colour drops) are, then "ready"; then one line for each change:
// "text TEXT" for the line edit and "colour R G B" (8-bit) for the dialog.
// Both windows have a fixed size, so that a tiling compositor floats them, and
// are titled "colour peer".

#include <QApplication>
#include <QColorDialog>
#include <QDrag>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <optional>

namespace {

constexpr const char* kTitle = "colour peer";

void Say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

class Source : public QWidget {
public:
    Source(std::optional<QString> text, std::optional<QColor> colour) : text_(std::move(text)), colour_(colour)
    {
        setWindowTitle(QString::fromLatin1(kTitle));
        setFixedSize(150, 60);
    }

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* data = new QMimeData;
        if (text_)
            data->setText(*text_);
        if (colour_)
            data->setColorData(*colour_);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction done = drag->exec(Qt::CopyAction);
        Say(done == Qt::CopyAction ? QStringLiteral("dropped") : QStringLiteral("not dropped"));
    }

private:
    std::optional<QString> text_;
    std::optional<QColor> colour_;
};

// Four 16-bit values; QColor keeps all 16 bits, so they go out unchanged.
std::optional<QColor> ColourOf(const QStringList& values)
{
    if (values.size() != 4)
        return std::nullopt;
    quint16 v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const uint value = values.at(i).toUInt(&ok);
        if (!ok || value > 65535)
            return std::nullopt;
        v[i] = static_cast<quint16>(value);
    }
    return QColor(QRgba64::fromRgba64(v[0], v[1], v[2], v[3]));
}

class Target : public QWidget {
public:
    Target()
    {
        setWindowTitle(QString::fromLatin1(kTitle));
        auto* layout = new QVBoxLayout(this);
        line_ = new QLineEdit(this);
        layout->addWidget(line_);
        dialog_ = new QColorDialog(Qt::white, this);
        dialog_->setOptions(QColorDialog::DontUseNativeDialog | QColorDialog::NoButtons);
        dialog_->setWindowFlags(Qt::Widget);
        layout->addWidget(dialog_);
        setFixedSize(sizeHint());
        connect(line_, &QLineEdit::textChanged, this, [](const QString& text) { Say(QStringLiteral("text ") + text); });
        connect(dialog_, &QColorDialog::currentColorChanged, this, [](const QColor& c) {
            Say(QStringLiteral("colour %1 %2 %3").arg(c.red()).arg(c.green()).arg(c.blue()));
        });
    }

    // The colour well is Qt's private QColorShowLabel: found by its class name.
    bool tell()
    {
        QWidget* well = nullptr;
        for (QWidget* child : dialog_->findChildren<QWidget*>())
            if (qstrcmp(child->metaObject()->className(), "QColorShowLabel") == 0)
                well = child;
        if (well == nullptr || !well->acceptDrops())
            return false;
        const QPoint l = line_->mapTo(this, line_->rect().center());
        const QPoint w = well->mapTo(this, well->rect().center());
        Say(QStringLiteral("line_x=%1 line_y=%2 well_x=%3 well_y=%4 client_w=%5 client_h=%6")
                .arg(l.x())
                .arg(l.y())
                .arg(w.x())
                .arg(w.y())
                .arg(width())
                .arg(height()));
        Say(QStringLiteral("ready"));
        return true;
    }

private:
    QLineEdit* line_;
    QColorDialog* dialog_;
};

int Usage()
{
    std::fprintf(stderr, "usage: colour_peer {text TEXT | colour R G B A | both TEXT R G B A | target}\n");
    return 2;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments().mid(1);
    const QString mode = arguments.value(0);
    std::optional<Source> source;
    if (mode == QLatin1String("text") && arguments.size() == 2)
        source.emplace(arguments.at(1), std::nullopt);
    else if (mode == QLatin1String("colour") && ColourOf(arguments.mid(1)))
        source.emplace(std::nullopt, ColourOf(arguments.mid(1)));
    else if (mode == QLatin1String("both") && arguments.size() == 6 && ColourOf(arguments.mid(2)))
        source.emplace(arguments.at(1), ColourOf(arguments.mid(2)));
    if (source) {
        source->show();
        return QApplication::exec();
    }
    if (mode == QLatin1String("target") && arguments.size() == 1) {
        Target target;
        target.show();
        if (!target.tell()) {
            std::fprintf(stderr, "colour_peer: the colour dialog has no colour well that takes drops\n");
            return 1;
        }
        return QApplication::exec();
    }
    return Usage();
}
