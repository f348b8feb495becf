/*
 * Builds the two insertion menus and works out the text their items stand for. Each item carries
 * its name or character as action data and passes itself to the caller's handler when triggered;
 * the handler then gets the text from tagInsertion or characterInsertion. The data, not the title,
 * is what counts, since titles are translated or escaped for display. The line-feed item is the
 * exception: it is recognised by its view tag.
 */
#include "app/editors/TextInsertMenus.h"

#include "app/editors/ViewTag.h"
#include "engine/metadata/DrawWatermarkMetaDataTags.h"

#include <QAction>
#include <QMenu>

namespace qz::editors {

namespace {

// The names of a family that lists whole tags: the plain tags without their brackets.
QStringList plainNames(const QStringList &tags)
{
    // "<year>" has six characters, so mid(1, 4) gives "year". Entries without both brackets and
    // entries such as "<Label+year>" are dropped, the latter because tagInsertion adds the label
    // prefix itself.
    QStringList names;
    for (const QString &tag : tags) {
        if (!tag.startsWith(QLatin1Char('<')) || !tag.endsWith(QLatin1Char('>')))
            continue;
        const QString name = tag.mid(1, tag.size() - 2);
        if (name.startsWith(QStringLiteral("Label+"), Qt::CaseInsensitive))
            continue;
        names << name;
    }
    return names;
}

// A menu title shows an ampersand as itself, not as a shortcut mark.
QString menuTitle(const QString &text)
{
    QString title = text;
    return title.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

QString TextInsertMenus::tagInsertion(const QString &name, bool labelled)
{
    return labelled ? QStringLiteral("<Label+%1>").arg(name) : QStringLiteral("<%1>").arg(name);
}

QString TextInsertMenus::characterInsertion(const QAction *item)
{
    if (!item)
        return {};
    // The line-feed item has empty data, so its tag has to be tested before the data is read.
    if (tagOf(item) == kLineFeedTag)
        return QStringLiteral("\n");
    return item->data().toString();
}

QList<TextInsertMenus::Family> TextInsertMenus::tagFamilies()
{
    // The first two lists hold bracketed tags and go through plainNames; the others are used as
    // they come. The titles are looked up on each call, so a menu built after a change of
    // translator gets the new language.
    return {
        {QObject::tr("Contact Card and Clock"), plainNames(DrawWatermarkMetaData::keysAddressBookGlobal())},
        {QObject::tr("File"), plainNames(DrawWatermarkMetaData::keysFile())},
        {QObject::tr("IPTC"), DrawWatermarkMetaData::keysIPTC()},
        {QObject::tr("TIFF"), DrawWatermarkMetaData::keysTiff()},
        {QObject::tr("GPS"), DrawWatermarkMetaData::keysGPS()},
        {QObject::tr("EXIF"), DrawWatermarkMetaData::keyEXIF()},
        {QObject::tr("EXIF Lens and Camera"), DrawWatermarkMetaData::keyEXIFaux()},
    };
}

QMenu *TextInsertMenus::buildTagMenu(QWidget *parent, const std::function<void(QAction *)> &handler)
{
    auto *menu = new QMenu(QObject::tr("Insert Tag"), parent);
    for (const Family &family : tagFamilies()) {
        QMenu *sub = menu->addMenu(family.title);
        for (const QString &name : family.names) {
            QAction *item = sub->addAction(menuTitle(name));
            // Keeps the bare name, because the title may hold doubled ampersands that must not
            // reach the inserted text.
            item->setData(name);
            // The item is also the connection's context object, so the connection ends with the
            // item and the captured pointer is not used after its deletion. Each connection holds
            // its own copy of the handler.
            QObject::connect(item, &QAction::triggered, item, [item, handler] { handler(item); });
        }
    }
    return menu;
}

QMenu *TextInsertMenus::buildCharacterMenu(QWidget *parent, const std::function<void(QAction *)> &handler)
{
    auto *menu = new QMenu(QObject::tr("Insert Character"), parent);
    const auto add = [&](const QString &title, const QString &text, qint64 tag) {
        QAction *item = menu->addAction(title);
        item->setData(text);
        // Zero means no tag here, and characterInsertion then answers the item's data.
        if (tag != 0)
            setTag(item, tag);
        QObject::connect(item, &QAction::triggered, item, [item, handler] { handler(item); });
    };
    add(QObject::tr("Line Break"), QString(), kLineFeedTag);
    menu->addSeparator();
    for (const QString &character : {QStringLiteral("\u00A9"), QStringLiteral("\u00AE"), QStringLiteral("\u2122"),
                                     QStringLiteral("\u2117"), QStringLiteral("\u00B0"), QStringLiteral("\u2022"),
                                     QStringLiteral("\u00B7"), QStringLiteral("\u2013"), QStringLiteral("\u2014"),
                                     QStringLiteral("\u2026"), QStringLiteral("\u00AB"), QStringLiteral("\u00BB"),
                                     QStringLiteral("\u201C"), QStringLiteral("\u201D"), QStringLiteral("\u20AC"),
                                     QStringLiteral("\u00A3"), QStringLiteral("\u00A5"), QStringLiteral("\u00A7"),
                                     QStringLiteral("\u00B6"), QStringLiteral("\u2665"), QStringLiteral("\u2605")})
        add(character, character, 0);
    return menu;
}

} // namespace qz::editors
