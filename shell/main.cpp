#include "content/ContentTables.h"
#include "controls/Fonts.h"
#include "shell/MainWindow.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    Fonts::installSubstitutions();
    TForm1 form(ContentTables::load());
    form.show();
    return app.exec();
}
