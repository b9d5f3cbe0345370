// Another program the user drags text from: a small window at the screen's
// top-left corner; pressing the mouse in it starts a real drag of TEXT through
// the window system (XDND under X), which the script moves and drops with
// xdotool. Prints the drop's outcome when the drag ends and runs on: the
// target fetches the text from it after the drop, and the script ends it.
// Usage: drag_source TEXT

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>

#include <cstdio>

namespace {

class Source : public QWidget {
public:
    explicit Source(QString text) : text_(std::move(text))
    {
        setWindowTitle(QStringLiteral("drag source"));
        setGeometry(0, 0, 150, 60);
    }

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setText(text_);
        drag->setMimeData(data);
        const Qt::DropAction done = drag->exec(Qt::CopyAction);
        std::printf("%s\n", done == Qt::CopyAction ? "dropped" : "not dropped");
        std::fflush(stdout);
    }

private:
    QString text_;
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: drag_source TEXT\n");
        return 2;
    }
    Source source(QString::fromUtf8(argv[1]));
    source.show();
    return QApplication::exec();
}
