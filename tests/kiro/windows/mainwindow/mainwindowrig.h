#pragma once

#include "windows/appearance/frmsml.h"
#include "fakes/fakebusypointer.h"
#include "fakes/fakecolourchooser.h"
#include "fakes/fakedocumentlauncher.h"
#include "fakes/fakedrivelist.h"
#include "fakes/fakedurationprobe.h"
#include "fakes/fakefiledialog.h"
#include "fakes/fakefolderchooser.h"
#include "fakes/fakemediaplayer.h"
#include "fakes/fakesettingskeys.h"
#include "fakes/fakesettingsstore.h"
#include "fakes/fakesoundshaping.h"
#include "fakes/fakequellin.h"
#include "windows/mainwindow/frmmain.h"
#include "fakes/recordingmessageboxes.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QElapsedTimer>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <memory>

namespace kiro::test {

// The outside world of one main window, every part of it a fake, with the window itself.
struct Rig {
    FakeMediaPlayer player;
    // The window takes the player area over, as it does the real player's widget.
    QPointer<QWidget> playerArea = new QWidget;
    FakeQuellin quellin;
    FakeSettingsStore settings;
    FakeSettingsKeys settingsKeys{settings};
    RecordingMessageBoxes messages;
    FakeDocumentLauncher launcher;
    FakeFileDialog fileDialog;
    FakeBusyPointer pointer;
    FakeFolderChooser folderChooser;
    FakeDurationProbe probe;
    FakeDriveList drives;
    FakeColourChooser colours;
    RecordingSaveProgress saveProgress;
    FakeSoundShaping sound;
    // No tags are read unless a test sets both before open().
    TagReader *tagReader = nullptr;
    TagCache *tagCache = nullptr;
    // No art and no notifications unless a test sets them before open().
    ArtFinder *artFinder = nullptr;
    DesktopNotifier *notifier = nullptr;
    // Neither a hand-over channel nor a tray unless a test sets them before open().
    InstanceChannel *instances = nullptr;
    TrayIcon *tray = nullptr;
    std::unique_ptr<frmMain> window;

    Rig() { playerArea->setFixedHeight(70); }
    ~Rig()
    {
        window.reset();
        delete playerArea;
    }

    frmMain &open(const QStringList &arguments = {})
    {
        window = std::make_unique<frmMain>(MainWindowContext{
            player, playerArea, quellin, settings, messages, launcher, fileDialog, pointer,
            folderChooser, probe, saveProgress, settingsKeys, drives, colours, QStringLiteral("/opt/tonvella/bin"), arguments,
            false, tagReader, tagCache, artFinder, notifier, instances, tray, &sound});
        return *window;
    }

    bool showAndActivate()
    {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get());
    }

    QAction *action(const char *name) const
    {
        return window->findChild<QAction *>(QLatin1String(name));
    }
    QListView *list() const { return window->findChild<QListView *>(QStringLiteral("LV")); }
    QLabel *curIcon() const { return window->findChild<QLabel *>(QStringLiteral("CurIcon")); }
    QToolBar *toolbar() const { return window->findChild<QToolBar *>(QStringLiteral("tb")); }
    QToolButton *toolButton(const char *name) const
    {
        return qobject_cast<QToolButton *>(toolbar()->widgetForAction(action(name)));
    }
    QAbstractButton *compactButton(const char *name) const
    {
        return window->compactWindow().findChild<QAbstractButton *>(QLatin1String(name));
    }
    QStringList shownNames() const
    {
        QStringList names;
        const QAbstractItemModel *model = list()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names.append(model->index(row, 0).data().toString());
        return names;
    }
    int viewSelectedRow() const
    {
        const QModelIndexList rows = list()->selectionModel()->selectedIndexes();
        return rows.size() == 1 ? rows.first().row() : -1;
    }
    void clickRow(int row, bool twice = false) const
    {
        QListView *view = list();
        const QModelIndex index = view->model()->index(row, 0);
        view->scrollTo(index);
        const QPoint at = view->visualRect(index).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        if (twice)
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }
    void addEntries(const QStringList &paths)
    {
        window->playList().appendPaths(paths);
        window->CheckMenus();
    }
};

// Drags `urls` over `list` and drops them, as a file manager does; returns whether the
// list accepted the drag.
inline bool dropOn(QListView *list, const QList<QUrl> &urls)
{
    QMimeData data;
    data.setUrls(urls);
    QWidget *target = list->viewport();
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// Runs `act` on the next modal dialog of type Dialog to come up, from inside its own
// event loop, once it is the active window, as a user at the keyboard meets it. `seen`
// becomes true when it came up; a dialog that never comes up within five seconds leaves
// it false. A dialog that comes up but is not activated within that time is acted on
// all the same.
template <typename Dialog>
void whenModal(std::function<void(Dialog *)> act, bool *seen = nullptr)
{
    if (seen)
        *seen = false;
    auto *timer = new QTimer;
    auto *elapsed = new QElapsedTimer;
    elapsed->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, elapsed, act, seen] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        const bool ready = dialog && QApplication::activeWindow() == dialog;
        if (!ready && elapsed->elapsed() < 5000)
            return;
        timer->stop();
        timer->deleteLater();
        delete elapsed;
        if (!dialog)
            return;
        if (seen)
            *seen = true;
        act(dialog);
    });
    timer->start();
}

} // namespace kiro::test
