// lt_editor_window SECONDS [edit | tags | textmenu | graphicmenu | names | zoom | templates | TOOL]
// Opens a light-table editor window over made-up input photographs with three items (a styled
// text, a picture and a plain text), the picture selected, and quits after the given seconds, so
// that the window can be looked at and screenshotted on a virtual display. With "edit" the first
// text is edited in place; "tags" does so too and opens the tag pop-up under the editor;
// "textmenu" and "graphicmenu" open a quick menu ("textmenu" with its first tag family); with
// "names" the background strip shows file names and the second image, with "zoom" its thumbnails
// at half size, with "templates" the built-in backgrounds with their names; with a tool-strip tag
// (1 rotation, 2 border, 4 effect, 5 shadow, 6 opacity, 7 scale, 9 location) that tool's popover
// is opened once the window shows.

#include "app/editors/ViewTag.h"
#include "app/lighttable/EditorToolbarUIController.h"
#include "app/lighttable/LTBackgroundStrip.h"
#include "app/lighttable/LTView.h"
#include "app/lighttable/LTWindowController.h"
#include "app/lighttable/LTWindowHooks.h"
#include "app/lighttable/SlidesArrayController.h"
#include "app/shell/qzProcessSupportMenus.h"
#include "engine/settings/QuazelGBSettings.h"

#include <QApplication>
#include <QCursor>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <cstdio>

using namespace qz;

using namespace qz::lighttable;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 5;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "lt_editor_window: no temporary folder\n");
        return 1;
    }
    // A landscape: sky, hills and a sun.
    QImage photo(1600, 1067, QImage::Format_RGB32);
    {
        QPainter p(&photo);
        QLinearGradient sky(0, 0, 0, 700);
        sky.setColorAt(0, QColor(70, 120, 190));
        sky.setColorAt(1, QColor(220, 200, 170));
        p.fillRect(photo.rect(), sky);
        p.setBrush(QColor(250, 220, 120));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(1150, 380), 90, 90);
        p.setBrush(QColor(60, 110, 60));
        p.drawEllipse(QPointF(400, 1200), 900, 520);
        p.setBrush(QColor(40, 85, 45));
        p.drawEllipse(QPointF(1300, 1250), 800, 480);
    }
    const QString photoPath = dir.filePath(QStringLiteral("landscape.jpg"));
    QImage logo(300, 120, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    {
        QPainter p(&logo);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(200, 40, 40, 220));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(logo.rect().adjusted(4, 4, -4, -4), 20, 20);
        p.setPen(Qt::white);
        QFont font = p.font();
        font.setPixelSize(56);
        font.setBold(true);
        p.setFont(font);
        p.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("LOGO"));
    }
    const QString logoPath = dir.filePath(QStringLiteral("logo.png"));
    if (!photo.save(photoPath, "JPG", 90) || !logo.save(logoPath)) {
        std::fprintf(stderr, "lt_editor_window: cannot write the pictures\n");
        return 1;
    }
    // More inputs for the background strip: the landscape in other lights, and a portrait.
    QList<QVariantMap> inputs{{{QStringLiteral("path"), photoPath}, {QStringLiteral("kind"), QStringLiteral("public.jpeg")}}};
    const QColor tints[] = {QColor(255, 140, 60, 90), QColor(20, 30, 90, 130), QColor(255, 255, 255, 70)};
    for (int i = 0; i < 4; ++i) {
        QImage variant = i < 3 ? photo.copy() : photo.copy(500, 0, 700, 1050);
        QPainter p(&variant);
        p.fillRect(variant.rect(), tints[i % 3]);
        p.end();
        const QString path = dir.filePath(QStringLiteral("landscape-%1.jpg").arg(i + 2));
        if (!variant.save(path, "JPG", 90))
            return 1;
        inputs.append({{QStringLiteral("path"), path}, {QStringLiteral("kind"), QStringLiteral("public.jpeg")}});
    }
    QuazelGBSettings::sharedInstance()->setEditorSwitchTemplateInput(1);
    setLTWindowHooks({[inputs] { return inputs; }, {}, [] {
                          QList<QVariantMap> records;
                          for (const QVariant &record : qz::shell::qzProcessSupportMenus::getTemplateImageList())
                              records.append(record.toMap());
                          return records;
                      }});

    auto *window = new LTWindowController;
    window->setWatermarkName(QStringLiteral("Untitled Watermark"));
    window->setWindowTitle(window->windowTitleForDocumentDisplayName(QStringLiteral("Untitled Watermark")));
    QVariantMap bottom = LTWindowController::settingsDefaults();
    bottom.insert(QStringLiteral("location"), quint64(7));
    bottom.insert(QStringLiteral("scale"), 50.0);
    QVariantMap corner = LTWindowController::settingsDefaults();
    corner.insert(QStringLiteral("location"), quint64(8));
    corner.insert(QStringLiteral("scale"), 20.0);
    QVariantMap top = LTWindowController::settingsDefaults();
    top.insert(QStringLiteral("scale"), 40.0);
    window->lightTableView()->addMark({QStringLiteral("© 2026 Quazel Studio")}, bottom);
    window->lightTableView()->addMark({QUrl::fromLocalFile(logoPath)}, corner);
    window->lightTableView()->addMark({QStringLiteral("Proof")}, top);
    window->slidesArrayController()->setSelectionIndexes({1});
    window->show();
    const QByteArray mode = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    // A menu of a tool button opened under it, without waiting for it to close.
    const auto popUnder = [](QToolButton *button) {
        button->menu()->popup(button->mapToGlobal(QPoint(0, button->height())));
        return button->menu();
    };
    if (mode == "names") {
        // After the strip's start-up reload.
        QTimer::singleShot(2500, window, [window] {
            window->editorToolbarCtrl()->imageBrowserCtrl()->fileNamesButton()->click();
            window->nextImputImage();
        });
    } else if (mode == "templates") {
        QTimer::singleShot(2500, window, [window] {
            LTBackgroundStrip *strip = window->editorToolbarCtrl()->imageBrowserCtrl();
            strip->bgSwitchTemplateMenu()->actions().constFirst()->trigger();
            strip->fileNamesButton()->click();
        });
    } else if (mode == "zoom") {
        QTimer::singleShot(2500, window, [window] { window->editorToolbarCtrl()->imageBrowserCtrl()->zoomSlider()->setValue(50); });
    } else if (mode == "edit" || mode == "tags") {
        LTView *canvas = window->lightTableView();
        QTimer::singleShot(500, canvas, [canvas, window, mode, popUnder] {
            canvas->forceEditing(canvas->findObjectLayer(canvas->objectInSlidesAtIndex(0).get()));
            if (mode == "tags") {
                QMenu *tags = popUnder(window->textTagPopUp());
                tags->setActiveAction(tags->actions().value(2));
            }
        });
    } else if (mode == "textmenu" || mode == "graphicmenu") {
        QTimer::singleShot(800, window, [window, mode, popUnder] {
            QMenu *menu = popUnder(mode == "textmenu" ? window->quickTextMenu() : window->quickGraphicMenu());
            for (QAction *action : menu->actions())
                if (qz::editors::tagOf(action) == 4 && action->menu())
                    action->menu()->popup(menu->mapToGlobal(menu->actionGeometry(action).topRight()));
        });
    } else if (argc > 2) {
        const qint64 tag = std::atoll(argv[2]);
        QTimer::singleShot(800, window, [window, tag] {
            if (QToolButton *tool = window->editorToolbarCtrl()->toolButton(tag)) {
                QCursor::setPos(tool->mapToGlobal(tool->rect().center()));
                tool->click();
            }
        });
    }
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    return app.exec();
}
