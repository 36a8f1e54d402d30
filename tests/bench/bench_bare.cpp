// The yardsticks for start-up: a bare window holding a tab widget with eleven
// pages, and (built as bench_bare_media) the same window with a media player
// and a video widget on its first page. tools/bench.sh starts them beside the
// program under a real X server.
#include <QApplication>
#include <QTabWidget>
#include <QVBoxLayout>
#ifdef MUB_BARE_MEDIA
#include <QAudioOutput>
#include <QMediaPlayer>
#include <QVideoWidget>
#endif

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget w;
    auto* tabs = new QTabWidget(&w);
    for (int i = 1; i <= 11; ++i)
        tabs->addTab(new QWidget, QStringLiteral("Page %1").arg(i));
#ifdef MUB_BARE_MEDIA
    auto* video = new QVideoWidget(tabs->widget(0));
    QMediaPlayer player;
    QAudioOutput audio;
    player.setAudioOutput(&audio);
    player.setVideoOutput(video);
#endif
    (new QVBoxLayout(&w))->addWidget(tabs);
    w.resize(1023, 700);
    w.show();
    return app.exec();
}
