// The library's buttons and menus: each sends myWatermarkActions with its tag; every menu is
// prepared by menuNeedsUpdate before it opens.

#include "app/library/DrawerControllerWmk.h"

#include "app/editors/ViewTag.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include <tuple>

namespace qz::shell {

namespace {
// Builds the drawer's row of buttons and pull-down menus, storing on each clickable object the
// number that later selects its action. Menu entries come from tables of tag and title, and their
// signals hand the action or button itself to myWatermarkActions, which reads the tag back from
// it. Table titles are only marked for translation and pass through tr when the menu is built.
struct TaggedItem {
    qint64 tag;
    const char *title;
};
} // namespace

// The bar is returned without a parent, so the caller has to place or delete it. The buttons
// become its children through the layout, and the menus belong to their tool button or parent
// menu.
QWidget *DrawerControllerWmk::buildActionBar()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("libraryActions"));
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);

    auto addItems = [this](QMenu *menu, std::initializer_list<TaggedItem> items) {
        for (const TaggedItem &entry : items) {
            QAction *action = menu->addAction(tr(entry.title));
            editors::setTag(action, entry.tag);
            // The action pointer is copied, since this lambda outlives the call. With this as
            // context, the connection ends with the controller.
            connect(action, &QAction::triggered, this, [this, action] { myWatermarkActions(action); });
        }
    };
    // A menu prepared before it opens, known to menuNeedsUpdate by its name.
    auto prepared = [this](QMenu *menu, const QString &name) {
        menu->setObjectName(name);
        // aboutToShow comes on each opening, so the menu's state is worked out anew every time.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { menuNeedsUpdate(menu); });
        return menu;
    };
    auto addButton = [&](qint64 tag, const QString &title) {
        auto *button = new QPushButton(title);
        editors::setTag(button, tag);
        connect(button, &QPushButton::clicked, this, [this, button] { myWatermarkActions(button); });
        layout->addWidget(button);
    };

    auto *newButton = new QToolButton;
    newButton->setText(tr("New"));
    newButton->setPopupMode(QToolButton::InstantPopup);
    auto *newMenu = new QMenu(tr("New Watermark"), newButton);
    // The order shown is independent of the tags: Text, 33, stands before Graphic, 31. These tags
    // all lead to newWatermarkOfTag, where 33 to 36 must stay consecutive.
    addItems(newMenu, {{33, QT_TR_NOOP("Text")}, {34, QT_TR_NOOP("Arc Text")}, {35, QT_TR_NOOP("Banner Text")},
                       {36, QT_TR_NOOP("Hidden Text")}, {31, QT_TR_NOOP("Graphic")}, {32, QT_TR_NOOP("Vector Clip Art")},
                       {40, QT_TR_NOOP("Border")}, {38, QT_TR_NOOP("QR Code")}, {37, QT_TR_NOOP("Photo Tags")},
                       {5, QT_TR_NOOP("Crossing Lines")}});
    newButton->setMenu(newMenu);
    layout->addWidget(newButton);

    addButton(1, tr("Edit"));
    addButton(2, tr("Duplicate"));
    addButton(3, tr("Delete"));

    auto *more = new QToolButton;
    more->setText(tr("Actions"));
    more->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(tr("Actions"), more);
    addItems(menu, {{4, QT_TR_NOOP("Merge into New Watermark")}, {11, QT_TR_NOOP("Preview")}});
    menu->addSeparator();
    addItems(menu, {{7, QT_TR_NOOP("Enable or Disable")}, {6, QT_TR_NOOP("Share or Unshare")},
                    {8, QT_TR_NOOP("Lock or Unlock")}});
    menu->addSeparator();
    addItems(menu, {{9, QT_TR_NOOP("Export…")}, {10, QT_TR_NOOP("Import…")}});
    menu->addSeparator();
    auto *other = prepared(menu->addMenu(tr("IPTC/XMP")), QStringLiteral("OtherViews"));
    addItems(other, {{20, QT_TR_NOOP("Embed IPTC/XMP into selected watermark")}});
    auto *share = menu->addMenu(tr("Share"));
    // The first string becomes the object name and stays untranslated, so menuNeedsUpdate can rely
    // on it in every language; title and item go through tr.
    for (const auto &[name, title, tag, item] :
         {std::tuple{"To Mac Using AirDrop", QT_TR_NOOP("AirDrop"), 12, QT_TR_NOOP("Send Selected Watermarks")},
          std::tuple{"Via E-mail", QT_TR_NOOP("E-mail"), 18, QT_TR_NOOP("Send Selected Watermarks")},
          std::tuple{"Via Messages", QT_TR_NOOP("Messages"), 19, QT_TR_NOOP("Send Selected Watermarks")}}) {
        QMenu *service = prepared(share->addMenu(tr(title)), QString::fromLatin1(name));
        addItems(service, {{tag, item}});
    }
    QMenu *dropbox = prepared(menu->addMenu(tr("Dropbox")), QStringLiteral("Dropbox"));
    addItems(dropbox, {{-2000, QT_TR_NOOP("Log In to Dropbox…")}, {13, QT_TR_NOOP("Copy to Dropbox")},
                       {14, QT_TR_NOOP("Delete from Dropbox")}});
    more->setMenu(menu);
    layout->addWidget(more);
    layout->addStretch(1);
    return bar;
}

} // namespace qz::shell
