// e2e_clipboard [selection]: prints the text of the X clipboard, or of the
// primary selection (what was last selected with the mouse).

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QClipboard::Mode mode =
        argc > 1 && QByteArray(argv[1]) == "selection" ? QClipboard::Selection : QClipboard::Clipboard;
    // The owner answers through the event loop; give it a moment to.
    QTimer::singleShot(300, &app, [mode] {
        const QByteArray text = QGuiApplication::clipboard()->text(mode).toUtf8();
        std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
        QCoreApplication::exit(text.isEmpty() ? 1 : 0);
    });
    return app.exec();
}
