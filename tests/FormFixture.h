#pragma once

#include "Fakes.h"
#include "content/ContentTables.h"
#include "controls/Fonts.h"
#include "shell/MainWindow.h"
#include "state/AppPaths.h"

#include <QSettings>
#include <QTemporaryDir>

#include <memory>

// A main window with a fake clip player, a recording reporter, and its
// program folder and stored position in a temporary folder.
struct FormFixture {
    QTemporaryDir dir;
    RecordingReporter reporter;
    FakeClipPlayer player{reporter};
    std::unique_ptr<TForm1> form;

    static const ContentTables& content() {
        static const ContentTables c = ContentTables::load();
        return c;
    }

    // stored: the position in the store before start-up; none when empty.
    explicit FormFixture(const QVariant& stored = {}, int screenHeight = 800, bool show = true) {
        Fonts::installSubstitutions();
        AppPaths::setProgramDirForTesting(dir.path());
        AppPaths::setDataDirForTesting(dir.path() + "/userdata");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path() + "/settings");
        if (stored.isValid()) {
            QSettings s(QSettings::NativeFormat, QSettings::UserScope, "Tavrel", "Mub");
            s.setValue("ListBoxIndex/ListBoxIndex", stored);
        }
        form = std::make_unique<TForm1>(content(), &reporter, &player);
        form->setScreenHeightForTesting(screenHeight);
        if (show)
            form->show();
    }
    ~FormFixture() {
        form.reset();
        AppPaths::setProgramDirForTesting({});
        AppPaths::setDataDirForTesting({});
    }

    int storedPosition() const {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, "Tavrel", "Mub");
        return s.value("ListBoxIndex/ListBoxIndex", -999).toInt();
    }
    QStringList lineCaptions() const;
    QStringList rowCaptions(int first) const; // 1 chars, 14 pinyin, 22 traditional
    void makeClips(const QStringList& names);
};

#include "controls/ShapeButton.h"

#include <QDir>
#include <QFile>

inline QStringList FormFixture::lineCaptions() const {
    QStringList out;
    for (int n = 9; n <= 13; ++n)
        out << form->button(n)->caption();
    return out;
}

inline QStringList FormFixture::rowCaptions(int first) const {
    QStringList out;
    for (int n = first; n < first + 8; ++n)
        out << form->button(n)->caption();
    return out;
}

inline void FormFixture::makeClips(const QStringList& names) {
    QDir(dir.path()).mkpath(QStringLiteral("语音"));
    for (const QString& n : names) {
        QFile f(dir.path() + QStringLiteral("/语音/") + n);
        f.open(QIODevice::WriteOnly);
    }
}
