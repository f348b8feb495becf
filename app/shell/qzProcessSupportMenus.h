#pragma once

// The light-table editor's quick menus and its built-in backgrounds.
//
// The text menu offers the texts of all saved watermarks (in the submenu of its item tagged 3)
// and the styled text files of the support folder's "Text" library; the graphic menu offers the
// previous major version's watermark sets ("Quazel V3") and the pictures of the "Images" library.
// Both end with an item that reveals the library folder. Items only carry data (title, tool tip,
// QAction::data); choosing one calls the target (SupportMenuTarget) with the item.
//
//   qzProcessSupportMenus::loadupTextMenuItems(editor, editor->quickTextPopUp());
//   qzProcessSupportMenus::loadupImageMenuItems(editor, editor->quickGraphicPopUp());
//
// Menus show no styled titles: a library text shows its file name as the title and its styled
// text, drawn at its own sizes, as the icon. Class operations only; main thread; each call
// rebuilds its menu from the disk on the spot.

#include <QCoreApplication>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

class QAction;
class QMenu;
class QToolButton;

namespace qz::shell {

class SupportMenuTarget;

class qzProcessSupportMenus
{
    Q_DECLARE_TR_FUNCTIONS(qzProcessSupportMenus)

public:
    qzProcessSupportMenus() = delete;

    // The tag of the text menu item whose submenu receives the saved texts; the number of that
    // submenu's own leading items, and of the graphic menu's, that every rebuild keeps.
    static constexpr int kSavedTextsTag = 3;
    static constexpr int kKeptSavedTextItems = 8;
    static constexpr int kKeptImageItems = 5;
    // The largest menu picture, in points.
    static constexpr int kMenuImageWidth = 256;
    static constexpr int kMenuImageHeight = 128;

    // Rebuilds the text menu of the pop-up: the saved texts into the tag-3 submenu (its first 8
    // items stay), then the "Text" library and its reveal item into the pop-up's own menu (in
    // place of those a previous build added).
    static void loadupTextMenuItems(SupportMenuTarget *target, QToolButton *popUp);
    // Rebuilds the graphic menu of the pop-up: its first 5 items stay; then "Quazel V3" when the
    // previous version's set folder lists anything, then the "Images" library and its reveal item.
    static void loadupImageMenuItems(SupportMenuTarget *target, QToolButton *popUp);
    // Adds the "Images" library and its reveal item to the menu; answers the menu.
    static QMenu *loadupV4LogosMenu(QMenu *menu, SupportMenuTarget *target);

    // One folder's entries, subfolders as submenus to any depth.
    static void processFolderForText(const QString &folder, QMenu *menu, SupportMenuTarget *target);
    static void processFolderForImage(const QString &folder, QMenu *menu, SupportMenuTarget *target);

    // The folder's entry names: subfolders first, then files, each group in case-insensitive
    // order; a file only when its lower-cased extension is in the list (any file without a list).
    // A folder that cannot be listed gives nothing.
    static QStringList getFolderList(const QString &folder, const std::optional<QStringList> &extList);

    // A separator and the item "Show Library in File Manager" with the folder as tool tip and data.
    static void addRevealLibraryItem(const QString &folder, QMenu *menu, SupportMenuTarget *target);

    // The built-in backgrounds: one {"path": full path} per PNG resource "Instructions",
    // "Instructions2", "whiteL", "whiteP", "blackL", "blackP", "lightL", "lightP", "outline",
    // "outlineP", in this order; a missing one is left out.
    static QVariantList getTemplateImageList();
    static QVariantList getTemplateImageList(const QString &resourcesFolder);
    static const QStringList &templateImageNames();

    // The text kinds of the "Text" library, by lower-cased extension.
    static const QStringList &textLibraryExtensions();
    // The libraries inside the support folder.
    static QString textLibraryFolder();
    static QString imageLibraryFolder();

    // A file's picture size in points, upright by its orientation; none when the file holds no
    // picture that can be read.
    static std::optional<QSizeF> pictureSizeInPoints(const QString &path);
    // The menu picture's size for a picture of that size: fitted into 256 x 128, never enlarged.
    static QSize menuImageSize(const QSizeF &pointSize);

    // The pull-down back at its first item: that item's title, icon and tool tip on the button.
    static void synchronizeTitleAndSelectedItem(QToolButton *popUp);
};

} // namespace qz::shell
