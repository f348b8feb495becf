// New text items from the quick text menu (typed texts, saved texts, text templates and text tags),
// text tags typed into the in-place editor, and the strip of controls under that editor.

#include "app/lighttable/LTWindowController.h"

#include "app/editors/TextInsertMenus.h"
#include "app/editors/ViewTag.h"
#include "app/lighttable/LTTextFormatBar.h"
#include "app/lighttable/LTView.h"
#include "app/lighttable/SlidesArrayController.h"
#include "app/settings/OptionKey.h"
#include "app/shell/qzProcessSupportMenus.h"
#include "engine/settings/ObservableItem.h"

#include <QAbstractButton>
#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QTextEdit>
#include <QToolButton>

namespace qz::lighttable {

namespace {

// The parents of the text-tag families in the quick text menu: one tag per family, in menu order.
constexpr qint64 kFirstTagFamily = 4;
constexpr qint64 kLastTagFamily = 10;

// The typed texts that head the saved-texts submenu; the menu builder keeps the submenu's first
// items (these and the separator after them) when it rebuilds it.
QStringList typedTexts()
{
    return {QObject::tr("Text"),
            QStringLiteral("<me>"),
            QStringLiteral("\u00A9 <Current Year> <me>"),
            QObject::tr("Copyright \u00A9 <Current Year> <me>. All Rights Reserved."),
            QStringLiteral("<File Name>"),
            QStringLiteral("<Current Date>"),
            QStringLiteral("<Label+Model>, <Label+FNumber>, <Label+ExposureTime>")};
}

QString menuTitle(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The item whose submenu holds the menu item; null for an item of no submenu.
const QAction *parentItem(const QAction *item)
{
    for (QObject *holder : item->associatedObjects())
        if (const auto *menu = qobject_cast<const QMenu *>(holder))
            return menu->menuAction();
    return nullptr;
}

// The plain title of a menu item: its data when that is a text (the title may be shortened or
// carry escaped ampersands), else its title without them.
QString plainTitle(const QAction *item)
{
    const QVariant data = item->data();
    if (data.typeId() == QMetaType::QString && !data.toString().isEmpty())
        return data.toString();
    return QString(item->text()).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

} // namespace

void LTWindowController::buildQuickTextMenu(QMenu *menu)
{
    // A pull-down's first item is its title.
    menu->addAction(tr("Add Text"))->setEnabled(false);
    QMenu *savedTexts = menu->addMenu(tr("Saved Texts"));
    qz::editors::setTag(savedTexts->menuAction(), qz::shell::qzProcessSupportMenus::kSavedTextsTag);
    for (const QString &text : typedTexts()) {
        QAction *item = savedTexts->addAction(menuTitle(text));
        item->setData(text);
        connect(item, &QAction::triggered, this, [this, item] { newTextWatermark(item); });
    }
    savedTexts->addSeparator();
    Q_ASSERT(savedTexts->actions().size() == qz::shell::qzProcessSupportMenus::kKeptSavedTextItems);

    // The text-tag families, each item titled with a tag name.
    menu->addSeparator();
    qint64 tag = kFirstTagFamily;
    for (const qz::editors::TextInsertMenus::Family &family : qz::editors::TextInsertMenus::tagFamilies()) {
        if (tag > kLastTagFamily)
            break;
        QMenu *sub = menu->addMenu(family.title);
        qz::editors::setTag(sub->menuAction(), tag++);
        for (const QString &name : family.names) {
            QAction *item = sub->addAction(menuTitle(name));
            item->setData(name);
            connect(item, &QAction::triggered, this, [this, item] { newTextWatermark(item); });
        }
    }
    menu->addSeparator();
}

void LTWindowController::buildTextEditorStrip(QLayout *row)
{
    m_textFormatBar = new LTTextFormatBar(m_textViewEditor, m_bottomTools);
    row->addWidget(m_textFormatBar);
    m_textTagPopUp = new QToolButton(m_bottomTools);
    m_textTagPopUp->setObjectName(QStringLiteral("textTagPopUp"));
    m_textTagPopUp->setText(tr("Insert Tag"));
    m_textTagPopUp->setToolTip(tr("Types a text tag at the cursor; with Alt held, the tag with its label"));
    m_textTagPopUp->setPopupMode(QToolButton::InstantPopup);
    m_textTagPopUp->setMenu(qz::editors::TextInsertMenus::buildTagMenu(m_textTagPopUp,
                                                                       [this](QAction *item) { insertTextInWatermark(item); }));
    row->addWidget(m_textTagPopUp);
}

void LTWindowController::resetQuickMenu(QToolButton *popUp)
{
    qz::shell::qzProcessSupportMenus::synchronizeTitleAndSelectedItem(popUp);
}

void LTWindowController::newTextWatermark(QAction *sender)
{
    if (!sender)
        return;
    // An item with a submenu adds nothing.
    if (sender->menu()) {
        resetQuickMenu(m_quickTextMenu);
        return;
    }
    // The item's styled text where it carries one, else its plain title.
    LTMark text = plainTitle(sender);
    const QVariant data = sender->data();
    if (data.metaType() == QMetaType::fromType<qz::AttributedString>())
        text = data.value<qz::AttributedString>();
    const qint64 family = qz::editors::tagOf(parentItem(sender));
    if (family >= kFirstTagFamily && family <= kLastTagFamily) {
        const QString name = std::holds_alternative<qz::AttributedString>(text) ? std::get<qz::AttributedString>(text).string()
                                                                                : std::get<QString>(text);
        text = qz::editors::TextInsertMenus::tagInsertion(name, qz::optionKeyDown());
    }
    addTextAndEdit(text);
    resetQuickMenu(m_quickTextMenu);
}

void LTWindowController::newTextWatermark(QAbstractButton *sender)
{
    // A button's title is taken as it is, whatever the keys held.
    if (sender)
        addTextAndEdit(QString(sender->text()).replace(QStringLiteral("&&"), QStringLiteral("&")));
}

void LTWindowController::addTextAndEdit(const LTMark &text)
{
    setWindowModified(true);
    m_lightTableView->addMark({text}, settingsDefaults());
    // The new item is the last one: its text is edited at once.
    const QList<ItemRef> slides = m_slidesArrayController->arrangedObjects();
    if (!slides.isEmpty())
        m_lightTableView->forceEditing(m_lightTableView->findObjectLayer(slides.last().get()));
}

void LTWindowController::insertTextInWatermark(QAction *sender)
{
    if (!sender)
        return;
    if (sender->menu()) {
        resetQuickMenu(m_quickTextMenu);
        return;
    }
    m_textViewEditor->insertPlainText(qz::editors::TextInsertMenus::tagInsertion(plainTitle(sender), qz::optionKeyDown()));
    m_textViewEditor->setFocus(Qt::OtherFocusReason);
}

} // namespace qz::lighttable
