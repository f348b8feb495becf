// The quick menus' common parts (folder listing, reveal item, pop-up title, backgrounds) and the
// text menu. The graphic menu is in qzProcessSupportMenusImages.cpp.

#include "app/shell/qzProcessSupportMenus.h"

#include "app/editors/StyledTextIcon.h"
#include "app/editors/ViewTag.h"
#include "app/shell/ShellLog.h"
#include "app/shell/SupportMenuMarks_p.h"
#include "app/shell/SupportMenuTarget.h"
#include "engine/settings/ApplicationObjects.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "engine/settings/WatermarkListController.h"
#include "engine/settings/wmkResourcePaths.h"
#include "platform/text/ArchivedText.h"
#include "platform/text/StyledTextFile.h"
#include "platform/typesetter/Framesetter.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenu>
#include <QToolButton>

#include <algorithm>

namespace qz::shell {

namespace {

// The longest first line a library text shows as its menu picture.
constexpr qsizetype kIconTextLength = 120;

// A value of "string" as its plain text, with the styled text when it was stored styled.
struct SavedText {
    QString plain;
    std::optional<AttributedString> styled;
};

// A saved value comes in one of several forms: a plain string, a styled text, or the archived
// bytes of a styled text. A value of another type, and a null one, gives an empty SavedText, which
// loadupTextMenuItems later passes over.
SavedText savedText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.metaType() == QMetaType::fromType<QString>())
        return {value.toString(), std::nullopt};
    if (value.metaType() == QMetaType::fromType<AttributedString>()) {
        const auto styled = value.value<AttributedString>();
        return {styled.string(), styled};
    }
    if (value.metaType() == QMetaType::fromType<QByteArray>()) {
        QString error;
        // An archive that cannot be read is logged and falls through to the empty result, so it
        // costs only its own menu item and not the rest of the list.
        if (std::optional<AttributedString> styled = typedstream::unarchiveAttributedString(value.toByteArray(), &error))
            return {styled->string(), std::move(styled)};
        QZ_LOG(lcShell) << QStringLiteral("loadupTextMenuItems: a saved text cannot be read: %1").arg(error);
    }
    return {};
}

// The distinct "string" values over the items of all arranged watermarks; an item without the
// key adds a null value, as a distinct union of the items' values does.
QVariantList distinctSavedTexts()
{
    QVariantList values;
    const WatermarkListController *list = ApplicationObjects::myWatermarksArrayCtrl();
    if (!list)
        return values;
    for (const QVariant &document : list->arrangedObjects())
        for (const QVariant &item : document.toMap().value(kWmkDocItems).toList()) {
            // An item without the key yields an invalid value. A plain and a styled value with the
            // same words count as two here; the check against the titles in loadupTextMenuItems
            // leaves one item for them.
            const QVariant value = item.toMap().value(kLTViewWmkPropertyText);
            if (!values.contains(value))
                values.append(value);
        }
    return values;
}

// The styled text without paragraph styles and attachments (their placeholder characters).
AttributedString withoutParagraphsAndAttachments(const AttributedString &text)
{
    // The text is rebuilt run by run, so each piece keeps its own font and colour attributes while
    // the paragraph style is dropped.
    AttributedString result;
    for (const TextRun &run : text.runs()) {
        TextAttributes attributes = run.attributes;
        attributes.paragraphStyle.reset();
        QString piece = text.string().mid(run.start, run.length);
        piece.remove(QChar(QChar::ObjectReplacementCharacter));
        // A run that held nothing but an attachment is empty by now and adds nothing to the
        // result.
        if (!piece.isEmpty())
            result.append(piece, attributes);
    }
    return result;
}

// The first line of a text, cut to a length a menu can show.
AttributedString firstLine(const AttributedString &text)
{
    // Counts characters up to the first line or paragraph break or the length limit.
    // "Hello\nWorld" stops at 5 and gives "Hello"; a text that begins with a break gives an empty
    // line.
    qsizetype end = 0;
    while (end < text.length() && end < kIconTextLength) {
        const QChar c = text.string().at(end);
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028) || c == QChar(0x2029))
            break;
        ++end;
    }
    return text.mid(0, end);
}

// Without a target the item still appears in the menu, but choosing it does nothing.
void connectText(QAction *action, SupportMenuTarget *target)
{
    if (target)
        QObject::connect(action, &QAction::triggered, targetContext(target, action),
                         [target, action] { target->newTextWatermark(action); });
}

} // namespace

// A lone & in a Qt menu title marks the shortcut letter, so each one is doubled to be shown as
// itself, and breaks and tabs become spaces to keep the title on one line. "A & B\nC" becomes "A
// && B C". The title is therefore not the original text, which callers keep in the item's data or
// a property.
QString menuTitle(QString text)
{
    for (QChar &c : text)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t') || c == QChar(0x2028) ||
            c == QChar(0x2029))
            c = QLatin1Char(' ');
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The context object for a connection that captures the raw target. When the target is a QObject,
// Qt drops the connection as the target is destroyed. Otherwise the action stands in as context,
// and the target must then outlive the menu item.
QObject *targetContext(SupportMenuTarget *target, QAction *action)
{
    QObject *object = dynamic_cast<QObject *>(target);
    return object ? object : action;
}

// Seconds with three decimals: 1234567890 nanoseconds give "1.235".
QString elapsedText(const QElapsedTimer &clock)
{
    return QString::asprintf("%4.3f", double(clock.nsecsElapsed()) / 1e9);
}

// Deletes only what the menu owns. A submenu made by addMenu has the menu as its parent and is
// deleted with all its items; an action or submenu that belongs to another object is merely taken
// out. The caller must not use the action pointer afterwards, since it may be gone.
void removeMenuAction(QMenu *menu, QAction *action)
{
    if (QMenu *sub = action->menu(); sub && sub->parent() == menu) {
        delete sub;   // takes its menu action along
        return;
    }
    menu->removeAction(action);
    if (action->parent() == menu)
        delete action;
}

// The mark stays on the action as a dynamic property, so the next rebuild finds the library items
// wherever they stand and leaves the menu's fixed items alone.
void markLibraryEntry(QAction *action)
{
    action->setProperty(kLibraryEntryProperty, true);
}

const QStringList &qzProcessSupportMenus::textLibraryExtensions()
{
    // These must stay in lower case, because getFolderList lowers a file's extension before it
    // looks it up here.
    static const QStringList kinds{QStringLiteral("html"), QStringLiteral("rtfd"), QStringLiteral("rtf"),
                                   QStringLiteral("txt"), QStringLiteral("doc")};
    return kinds;
}

QString qzProcessSupportMenus::textLibraryFolder()
{
    return wmkResourcePaths::proVersionFolderExpanded() + QStringLiteral("/Text");
}

QString qzProcessSupportMenus::imageLibraryFolder()
{
    return wmkResourcePaths::proVersionFolderExpanded() + QStringLiteral("/Images");
}

void qzProcessSupportMenus::loadupTextMenuItems(SupportMenuTarget *target, QToolButton *popUp)
{
    QZ_LOG_IF(DebugEditorOpenSave, lcShell) << QStringLiteral("loadupTextMenuItems");
    QElapsedTimer clock;
    clock.start();
    QMenu *menu = popUp ? popUp->menu() : nullptr;
    if (!menu) {
        QZ_LOG(lcShell) << QStringLiteral("loadupTextMenuItems: the pop-up has no menu");
        return;
    }

    // The saved texts, sorted by their plain text (a null value as the empty text).
    QList<SavedText> texts;
    for (const QVariant &value : distinctSavedTexts())
        texts.append(savedText(value));
    // The sort is stable so that, of several values with the same plain text, the one met first
    // among the watermarks becomes the item. The order is by character code, so "Zebra" comes
    // before "apple".
    std::stable_sort(texts.begin(), texts.end(),
                     [](const SavedText &a, const SavedText &b) { return a.plain < b.plain; });

    QMenu *saved = nullptr;
    // A tagged item without a submenu is passed over, since there would be nowhere to put the
    // texts.
    for (QAction *action : menu->actions())
        if (editors::tagOf(action) == kSavedTextsTag && action->menu()) {
            saved = action->menu();
            break;
        }
    if (!saved) {
        QZ_LOG(lcShell) << QStringLiteral("loadupTextMenuItems: the menu has no item tagged %1").arg(kSavedTextsTag);
    } else {
        // Works on a copy of the action list: removing items shrinks the menu's own list and would
        // shift the indexes. Items 0 to 7 stay, and the rest came from earlier rebuilds.
        const QList<QAction *> items = saved->actions();
        for (qsizetype i = kKeptSavedTextItems; i < items.size(); ++i)
            removeMenuAction(saved, items.at(i));
        // Starts with the titles of the kept items, so a saved text equal to one of them is not
        // offered a second time.
        QStringList titles;
        for (const QAction *action : saved->actions())
            titles.append(action->property(kPlainTitleProperty).isValid() ? action->property(kPlainTitleProperty).toString()
                                                                          : QString(action->text()).remove(QLatin1Char('&')));
        for (const SavedText &text : std::as_const(texts)) {
            if (text.plain.isEmpty() || titles.contains(text.plain))
                continue;
            QAction *action = saved->addAction(menuTitle(text.plain));
            // The unchanged text is kept beside the title, because menuTitle has altered breaks
            // and ampersands in what is shown.
            action->setProperty(kPlainTitleProperty, text.plain);
            action->setToolTip(text.plain);
            // The data is a styled text or a plain string, so a reader of the item has to handle
            // both types.
            action->setData(text.styled ? QVariant::fromValue(*text.styled) : QVariant(text.plain));
            connectText(action, target);
            titles.append(text.plain);
        }
    }

    // The library, in place of the one an earlier build added.
    for (QAction *action : menu->actions())
        if (action->property(kLibraryEntryProperty).toBool())
            removeMenuAction(menu, action);
    // The library is appended to the end, so everything from this index on is new: files,
    // submenus, the separator and the reveal item. All of it must be marked below, or the next
    // rebuild would leave it in place and add a second copy. Items inside submenus need no mark,
    // as they go with their submenu.
    const qsizetype before = menu->actions().size();
    const QString folder = textLibraryFolder();
    processFolderForText(folder, menu, target);
    addRevealLibraryItem(folder, menu, target);
    const QList<QAction *> added = menu->actions().mid(before);
    for (QAction *action : added)
        markLibraryEntry(action);

    // Comes after the rebuild so that the button shows the menu's present first item.
    synchronizeTitleAndSelectedItem(popUp);
    QZ_LOG_IF(DebugEditorOpenSave, lcShell)
        << QStringLiteral("loadupTextMenuItems done synchronizeTitleAndSelectedItem  time = %1").arg(elapsedText(clock));
}

// Calls itself for each subfolder, with the new submenu as the menu to fill. The extension list
// filters files only, so a subfolder without any matching text still gets a submenu, an empty one.
void qzProcessSupportMenus::processFolderForText(const QString &folder, QMenu *menu, SupportMenuTarget *target)
{
    if (!menu)
        return;
    for (const QString &name : getFolderList(folder, textLibraryExtensions())) {
        const QString path = folder + QLatin1Char('/') + name;
        if (QFileInfo(path).isDir()) {
            QMenu *sub = menu->addMenu(menuTitle(name));
            processFolderForText(path, sub, target);
            continue;
        }
        // Only the last extension is cut off: "Copy.v2.txt" is shown as "Copy.v2".
        QAction *action = menu->addAction(menuTitle(QFileInfo(name).completeBaseName()));
        QSize size(0, 0);
        // A file that cannot be read keeps its item, but without data or icon and with 0 x 0 in
        // the tool tip.
        if (const std::optional<AttributedString> read = textfile::readStyledTextFile(path)) {
            const AttributedString text = withoutParagraphsAndAttachments(*read);
            const QSizeF measured = measuredSize(text);
            // The size is that of the whole cleaned text, not of the first line drawn as the icon.
            // Fractions are cut off, so 120.7 x 14.2 is given as 120 x 14.
            size = QSize(int(measured.width()), int(measured.height()));
            action->setData(QVariant::fromValue(text));
            // The styled text at its own sizes and colours stands for the attributed title.
            AttributedString look = firstLine(text);
            // Only the copy made for the icon is recoloured; the text already stored as the item's
            // data keeps its attributes.
            look.modifyAttributes(0, look.length(), [](TextAttributes &a) { a.drawingColor = a.foregroundColor; });
            action->setIcon(editors::StyledTextIcon::icon(look, 0));
        }
        action->setToolTip(tr("%1\n(%2 x %3)").arg(path).arg(size.width()).arg(size.height()));
        connectText(action, target);
    }
    editors::StyledTextIcon::showIconsAtFullWidth(menu);
}

QStringList qzProcessSupportMenus::getFolderList(const QString &folder, const std::optional<QStringList> &extList)
{
    if ((debugLevel() & (DebugEditorOpenSave | DebugGeneral)) == (DebugEditorOpenSave | DebugGeneral))
        QZ_LOG(lcShell) << QStringLiteral("qzProcessSupportMenus: getFolderList %1").arg(folder);
    QStringList folders;
    QStringList files;
    if (folder.isEmpty())
        return {};
    // Hidden entries are not asked for and do not appear. The System flag also brings in special
    // files such as pipes, so callers that open the entries have to check what they are.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System,
                                                             QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir())
            folders.append(entry.fileName());
        else if (!extList || extList->contains(entry.suffix().toLower()))
            files.append(entry.fileName());
    }
    // Names that differ only in case are ordered by their exact characters, "Logo" before "logo".
    // Without this second comparison std::sort could put such a pair in either order.
    const auto caseInsensitive = [](const QString &a, const QString &b) {
        const int order = QString::compare(a, b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    };
    std::sort(folders.begin(), folders.end(), caseInsensitive);
    std::sort(files.begin(), files.end(), caseInsensitive);
    return folders + files;
}

// The separator and the item are added even when the library folder is empty or absent.
void qzProcessSupportMenus::addRevealLibraryItem(const QString &folder, QMenu *menu, SupportMenuTarget *target)
{
    if (!menu)
        return;
    menu->addSeparator();
    QAction *reveal = menu->addAction(tr("Show Library in File Manager"));
    reveal->setShortcut(QKeySequence());
    reveal->setToolTip(folder);
    reveal->setData(folder);
    if (target)
        QObject::connect(reveal, &QAction::triggered, targetContext(target, reveal),
                         [target, reveal] { target->revealFolder(reveal); });
}

void qzProcessSupportMenus::synchronizeTitleAndSelectedItem(QToolButton *popUp)
{
    // A pull-down pop-up shows its first item as its title.
    const QMenu *menu = popUp ? popUp->menu() : nullptr;
    // An empty menu leaves the button as it was.
    if (!menu || menu->actions().isEmpty())
        return;
    const QAction *first = menu->actions().constFirst();
    popUp->setText(first->text());
    popUp->setIcon(first->icon());
    popUp->setToolTip(first->toolTip());
}

const QStringList &qzProcessSupportMenus::templateImageNames()
{
    static const QStringList names{QStringLiteral("Instructions"), QStringLiteral("Instructions2"),
                                   QStringLiteral("whiteL"),       QStringLiteral("whiteP"),
                                   QStringLiteral("blackL"),       QStringLiteral("blackP"),
                                   QStringLiteral("lightL"),       QStringLiteral("lightP"),
                                   QStringLiteral("outline"),      QStringLiteral("outlineP")};
    return names;
}

QVariantList qzProcessSupportMenus::getTemplateImageList()
{
    return getTemplateImageList(wmkResourcePaths::resourcesFolder());
}

QVariantList qzProcessSupportMenus::getTemplateImageList(const QString &resourcesFolder)
{
    QVariantList list;
    // Without this check an empty folder name would turn the paths into ones that start at the
    // root, "/images/...".
    if (resourcesFolder.isEmpty())
        return list;
    for (const QString &name : templateImageNames()) {
        const QString path = resourcesFolder + QStringLiteral("/images/") + name + QStringLiteral(".png");
        if (QFileInfo(path).isFile())
            list.append(QVariantMap{{QStringLiteral("path"), path}});
    }
    return list;
}

} // namespace qz::shell
