// Qt's own texts follow the user's language: the program as a user starts it,
// in a child process under that user's locale environment, with the program's
// translations installed; the child reports what the colour dialog and a
// field's context menu show, and which way widgets are laid out.

#include "platform/QtTranslations.h"

#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

std::string g_self;

// The child: prints "key=text" lines, one per text a user sees.
int Show(int argc, char** argv)
{
    QApplication app(argc, argv);
    platform::InstallQtTranslations(app);
    auto print = [](const char* key, const QString& text) {
        std::printf("%s=%s\n", key, qPrintable(text.section(QLatin1Char('\t'), 0, 0)));
    };

    QColorDialog dialog;
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    print("title", dialog.windowTitle());
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        print("label", label->text());
    }
    for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
        print("button", button->text());
    }

    QLineEdit field;
    QMenu* menu = field.createStandardContextMenu();
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            print("menu", action->text());
        }
    }
    delete menu;

    // The translation's layout direction arrives with the language change event.
    QCoreApplication::processEvents();
    print("direction", field.layoutDirection() == Qt::LeftToRight ? QStringLiteral("left to right")
                                                                  : QStringLiteral("right to left"));
    std::fflush(stdout);
    return 0;
}

// The child's texts under ENVIRONMENT (added to an environment without any
// locale variable), as key -> texts joined by "|".
std::map<std::string, std::string> TextsUnder(const QStringList& environment)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& key : env.keys()) {
        if (key == QLatin1String("LANG") || key == QLatin1String("LANGUAGE") || key.startsWith(QLatin1String("LC_"))) {
            env.remove(key);
        }
    }
    for (const QString& assignment : environment) {
        env.insert(assignment.section(QLatin1Char('='), 0, 0), assignment.section(QLatin1Char('='), 1));
    }
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QString::fromStdString(g_self), {QStringLiteral("--show")});
    EXPECT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 0);
    std::map<std::string, std::string> texts;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0) {
            std::string& joined = texts[line.left(equals).toStdString()];
            joined += (joined.empty() ? "" : "|") + line.mid(equals + 1).toStdString();
        }
    }
    return texts;
}

TEST(QtTexts, FollowTheUsersLanguage)
{
    struct Row {
        QStringList environment;
        const char* title;
        const char* basicColors;
        const char* buttons;
        const char* menu;
        const char* direction;
    };
    // clang-format off
    // environment, dialog title, basic colours label, dialog buttons, context menu, layout direction
    const Row rows[] = {
        {{"LANG=ja_JP.UTF-8"}, "色を選択", "基本カラー(&B)",
         "スクリーンの色を取得(&P)|カスタムカラーに追加(&A)|OK|キャンセル",
         "元に戻す(&U)|やり直す(&R)|切り取り(&T)|コピー(&C)|貼り付け(&P)|削除|すべてを選択", "left to right"},
        {{"LANG=C"}, "Select Color", "&Basic colors",
         "&Pick Screen Color|&Add to Custom Colors|OK|Cancel",
         "&Undo|&Redo|Cu&t|&Copy|&Paste|Delete|Select All", "left to right"},
        // LC_ALL overrides LANG, as it does for every other program.
        {{"LANG=ja_JP.UTF-8", "LC_ALL=C"}, "Select Color", "&Basic colors",
         "&Pick Screen Color|&Add to Custom Colors|OK|Cancel",
         "&Undo|&Redo|Cu&t|&Copy|&Paste|Delete|Select All", "left to right"},
        // A right-to-left language translates the texts but mirrors nothing.
        {{"LANG=he_IL.UTF-8"}, "בחר צבע", "&צבעים בסיסיים",
         "&בחר צבע מסך|&הוסף לצבעים מותאמים אישית|אישור|ביטול",
         "&בטל|בצע &שוב|&גזור|הע&תק|ה&דבק|מחק|בחר הכל", "left to right"},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.environment.join(QLatin1Char(' ')).toStdString());
        auto texts = TextsUnder(row.environment);
        EXPECT_EQ(texts["title"], row.title);
        EXPECT_NE(("|" + texts["label"] + "|").find(std::string("|") + row.basicColors + "|"), std::string::npos)
            << texts["label"];
        EXPECT_EQ(texts["button"], row.buttons);
        EXPECT_EQ(texts["menu"], row.menu);
        EXPECT_EQ(texts["direction"], row.direction);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--show") {
        return Show(argc, argv);
    }
    g_self = argv[0];
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
