/*
 * Builds the settings form and moves the page texts between its fields and one HTMLOuputObject.
 * The constructor only makes the controls; viewDidLoad has to run before there is a settings
 * object, and until then templateChanged, OK and Cancel leave the settings alone. Choosing a
 * template changes the settings object at once, while typed texts stay in the fields until OK
 * copies them over and saves. The character buttons and the tag menu items meet in
 * insertIntoResponder, which works on the field that holds the window's focus, so those controls
 * must not take it.
 */
#include "app/slideshow/HTMLOuputViewCTRL.h"

#include "app/slideshow/SlideShowLog.h"
#include "engine/metadata/DrawWatermarkMetaDataTags.h"
#include "platform/ui/UserInteraction.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

namespace qz::shell {

const char *const HTMLOuputViewCTRL::kTagProperty = "insertTag";

namespace {

// The tag names of a family: whole tags lose their brackets and the labelled forms are left out
// (the Alt key makes those); bare keys lose the quotes some are written in.
QStringList tagNames(const QStringList &family)
{
    QStringList names;
    QSet<QString> seen;
    for (QString entry : family) {
        if (entry.startsWith(QLatin1Char('<')) && entry.endsWith(QLatin1Char('>'))) {
            if (entry.startsWith(QLatin1String("<label+"), Qt::CaseInsensitive))
                continue;
            // Drops one character at each end: "<Model>" has 7 characters, so 5 are taken from
            // index 1, which gives "Model".
            entry = entry.mid(1, entry.size() - 2);
        } else if (entry.size() >= 2 && entry.startsWith(QLatin1Char('"')) && entry.endsWith(QLatin1Char('"'))) {
            // The length test above keeps a lone quote, which both starts and ends with a quote,
            // from becoming an empty name.
            entry = entry.mid(1, entry.size() - 2);
        }
        // Names that differ only in case count as one; the first spelling is kept, in the order of
        // the family.
        if (!seen.contains(entry.toLower())) {
            seen.insert(entry.toLower());
            names.append(entry);
        }
    }
    return names;
}

QPlainTextEdit *textArea()
{
    auto *area = new QPlainTextEdit;
    // Tab moves on to the next field instead of typing a tab character into the text.
    area->setTabChangesFocus(true);
    area->setFixedHeight(64);
    return area;
}

} // namespace

HTMLOuputViewCTRL::HTMLOuputViewCTRL(QWidget *parent)
    : QWidget(parent)
{
    buildControls();
}

HTMLOuputViewCTRL::~HTMLOuputViewCTRL() = default;

void HTMLOuputViewCTRL::buildControls()
{
    m_templatesPOPUP = new QComboBox;
    m_templatesPOPUP->setMinimumWidth(200);
    m_templatePreview = new QPushButton(tr("Object Template"));
    m_templatePreview->setFocusPolicy(Qt::NoFocus);
    m_templateDescription = new QLabel(tr("Hold the pointer over the template for its tags and text."));
    m_templateDescription->setWordWrap(true);
    m_htmlTitle = new QLineEdit;
    m_htmlHeader = textArea();
    m_htmlFooter = textArea();
    m_htmlObjectCaption = new QLineEdit;
    m_htmlObjectText = textArea();
    m_htmlOutputFileName = new QLineEdit;

    auto *templateRow = new QHBoxLayout;
    templateRow->addWidget(m_templatesPOPUP, 1);
    templateRow->addWidget(m_templatePreview);

    auto *form = new QFormLayout;
    form->addRow(tr("Template:"), templateRow);
    form->addRow(QString(), m_templateDescription);
    form->addRow(tr("Title (no HTML):"), m_htmlTitle);
    form->addRow(tr("Header (HTML OK):"), m_htmlHeader);
    form->addRow(tr("Footer (HTML OK):"), m_htmlFooter);
    form->addRow(tr("Image caption (no HTML):"), m_htmlObjectCaption);
    form->addRow(tr("Image text (HTML OK):"), m_htmlObjectText);
    form->addRow(tr("Output file name:"), m_htmlOutputFileName);

    // The insert row: text tags and a few characters, all without taking the focus from the field.
    auto *insertRow = new QHBoxLayout;
    m_tagButton = new QToolButton;
    m_tagButton->setText(tr("Insert Tag"));
    m_tagButton->setPopupMode(QToolButton::InstantPopup);
    m_tagButton->setFocusPolicy(Qt::NoFocus);
    m_tagMenu = new QMenu(m_tagButton);
    m_tagButton->setMenu(m_tagMenu);
    buildTagMenu();
    insertRow->addWidget(m_tagButton);
    // Tag 0 inserts the button's own title. The line break needs its own tag because its arrow is
    // only a picture of what goes into the text.
    const struct {
        const char *title;
        int tag;
        const char *tip;
    } characters[] = {
        {"\u00a9", 0, QT_TR_NOOP("Insert the copyright sign")},
        {"\u00ae", 0, QT_TR_NOOP("Insert the registered sign")},
        {"\u2122", 0, QT_TR_NOOP("Insert the trade mark sign")},
        {"\u2022", 0, QT_TR_NOOP("Insert a bullet")},
        {"\u21b5", kLineBreakTag, QT_TR_NOOP("Insert a line break")},
    };
    for (const auto &character : characters) {
        auto *button = new QToolButton;
        button->setText(QString::fromUtf8(character.title));
        button->setToolTip(tr(character.tip));
        button->setProperty(kTagProperty, character.tag);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [this, button] { InsertChar(button); });
        m_charButtons.append(button);
        insertRow->addWidget(button);
    }
    insertRow->addStretch(1);

    m_cancelButton = new QPushButton(tr("Cancel"));
    m_okButton = new QPushButton(tr("OK"));
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &HTMLOuputViewCTRL::OK);
    connect(m_cancelButton, &QPushButton::clicked, this, &HTMLOuputViewCTRL::Cancel);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);

    // The controls were made without a parent. Adding the rows to this installed layout makes them
    // children of the panel, which then deletes them.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(insertRow);
    layout->addLayout(buttons);
}

void HTMLOuputViewCTRL::buildTagMenu()
{
    // Titles are only marked for translation here and looked up by tr below. Each name list is
    // fetched once, while the menu is built.
    const struct {
        const char *title;
        const QStringList &(*family)();
    } families[] = {
        {QT_TR_NOOP("Contact and Clock"), &DrawWatermarkMetaData::keysAddressBookGlobal},
        {QT_TR_NOOP("File"), &DrawWatermarkMetaData::keysFile},
        {QT_TR_NOOP("IPTC"), &DrawWatermarkMetaData::keysIPTC},
        {QT_TR_NOOP("TIFF"), &DrawWatermarkMetaData::keysTiff},
        {QT_TR_NOOP("GPS"), &DrawWatermarkMetaData::keysGPS},
        {QT_TR_NOOP("EXIF"), &DrawWatermarkMetaData::keyEXIF},
        {QT_TR_NOOP("EXIF Auxiliary"), &DrawWatermarkMetaData::keyEXIFaux},
    };
    for (const auto &family : families) {
        QMenu *menu = m_tagMenu->addMenu(tr(family.title));
        for (const QString &name : tagNames(family.family())) {
            // The item's text is the tag name itself, since InsertTag reads it back from there; a
            // translated or decorated text would end up in the tag.
            QAction *item = menu->addAction(name);
            connect(item, &QAction::triggered, this, [this, item] { InsertTag(item); });
        }
    }
}

void HTMLOuputViewCTRL::viewDidLoad()
{
    const QStringList names = HTMLOuputObject::templateNames();
    // A repeated call would otherwise add a second connection, and each choice would then load the
    // template twice.
    m_templatesPOPUP->disconnect(this);
    m_templatesPOPUP->clear();
    m_templatesPOPUP->addItems(names);
    connect(m_templatesPOPUP, &QComboBox::activated, this, &HTMLOuputViewCTRL::templateChanged);

    if (QWidget *top = window()) {
        top->raise();
        top->activateWindow();
    }
    // Replaces the settings object of an earlier call, so a pointer taken from htmlObjSettings()
    // before this no longer holds.
    m_htmlObjSettings = std::make_unique<HTMLOuputObject>();
    m_htmlObjSettings->loadPrefs();
    if (m_htmlObjSettings->slideName) {
        // Gives -1 when the stored template is no longer in the folder; the pop-up then stays on
        // its first entry, and templateChanged below makes that one the chosen template.
        const int index = m_templatesPOPUP->findText(*m_htmlObjSettings->slideName, Qt::MatchExactly);
        if (index >= 0)
            m_templatesPOPUP->setCurrentIndex(index);
    }
    showSettings();
    // activated is emitted only for a choice by the user, not for setCurrentIndex, so the first
    // load has to be called directly.
    templateChanged();
}

void HTMLOuputViewCTRL::templateChanged()
{
    if (!m_htmlObjSettings)
        return;
    // With no templates the index is -1 and the name is null, which leaves slideName without a
    // value.
    const QString selected = m_templatesPOPUP->currentIndex() >= 0 ? m_templatesPOPUP->currentText() : QString();
    // Must come before the tips, which show the texts it reads. It also sets slideName, so OK has
    // no need to copy the template choice. The returned error can be dropped because loadTempalte
    // has already logged it and beeped.
    m_htmlObjSettings->loadTempalte(selected);
    const QString mainTip =
        QStringLiteral("Main Template Tags:\n\t[SLIDE:Title]   - NO HTML Tags used.\n\t[SLIDE:Header]  - HTML OK.\n"
                       "\t[SLIDE:Footer]  - HTML OK\n\t[SLIDE:Objects] - Generate by code, using template file "
                       "<name>Object.html.\n\nTemplate Text:\n\n%1")
            .arg(m_htmlObjSettings->slideMain.value_or(QString()));
    const QString objectTip =
        QStringLiteral("Object Template Tags:\n\t[SLIDE:ImagePath]\t-- NO HTML, generate by code.\n"
                       "\t[SLIDE:Caption]\t-- User input: NO HTML - imported from template file.  Quazel Tag are "
                       "processed.\n\t[SLIDE:ObjectText]\t-- User input: HTML OK.  Quazel Tag are processed.\n\n"
                       "Template text for each image:\n\n%1")
            .arg(m_htmlObjSettings->slideObject.value_or(QString()));
    // Shown as plain text: the template's own markup must not be rendered in the tip.
    const QString mainTipPlain = Qt::convertFromPlainText(mainTip, Qt::WhiteSpaceNormal);
    m_templateDescription->setToolTip(mainTipPlain);
    m_templatesPOPUP->setToolTip(mainTipPlain);
    m_templatePreview->setToolTip(Qt::convertFromPlainText(objectTip, Qt::WhiteSpaceNormal));
}

void HTMLOuputViewCTRL::insertIntoResponder(const QString &text)
{
    QWidget *top = window();
    // Asks this window for its focus widget rather than the application, so the field is still
    // found while the tag menu is open.
    m_currentResponder = top ? top->focusWidget() : nullptr;
    QWidget *responder = m_currentResponder;
    if (!responder || responder == top) {
        qz::ui::beep();
        return;
    }
    if (auto *line = qobject_cast<QLineEdit *>(responder); line && !line->isReadOnly()) {
        // Goes in at the cursor and replaces a selection, as insertPlainText does for the text
        // areas below.
        line->insert(text);
        return;
    }
    if (auto *area = qobject_cast<QPlainTextEdit *>(responder); area && !area->isReadOnly()) {
        area->insertPlainText(text);
        return;
    }
    // Reached when the focus is on a read-only field or on a control that takes no text, such as
    // the template pop-up.
    qz::ui::beep();
}

void HTMLOuputViewCTRL::InsertChar(QAbstractButton *sender)
{
    if (!sender) {
        qz::ui::beep();
        return;
    }
    // A button without the property reads as 0 and so inserts its title.
    const bool lineBreak = sender->property(kTagProperty).toInt() == kLineBreakTag;
    insertIntoResponder(lineBreak ? QStringLiteral("\n") : sender->text());
}

void HTMLOuputViewCTRL::InsertTag(QAction *sender)
{
    if (!sender) {
        qz::ui::beep();
        return;
    }
    // Asks for the keys held at this moment, not those of the last event Qt handled.
    insertTagName(sender->text(), QGuiApplication::queryKeyboardModifiers());
}

void HTMLOuputViewCTRL::insertTagName(const QString &name, Qt::KeyboardModifiers modifiers)
{
    // Only the Alt bit counts, whatever else is held: "Model" becomes "<Label+Model>" with Alt or
    // Alt+Shift, and "<Model>" with Shift alone.
    const QString tag = (modifiers & Qt::AltModifier) ? QStringLiteral("<Label+%1>").arg(name)
                                                      : QStringLiteral("<%1>").arg(name);
    insertIntoResponder(tag);
}

// Needs a settings object, which both callers make sure of. A text without a value shows as an
// empty field.
void HTMLOuputViewCTRL::showSettings()
{
    const HTMLOuputObject &settings = *m_htmlObjSettings;
    m_htmlTitle->setText(settings.htmlTitle.value_or(QString()));
    m_htmlHeader->setPlainText(settings.htmlHeader.value_or(QString()));
    m_htmlFooter->setPlainText(settings.htmlFooter.value_or(QString()));
    m_htmlObjectCaption->setText(settings.htmlObjectCaption.value_or(QString()));
    m_htmlObjectText->setPlainText(settings.htmlObjectText.value_or(QString()));
    m_htmlOutputFileName->setText(settings.htmlOutputFileName.value_or(QString()));
}

// Gives all six texts a value, so a field left empty is stored as an empty text rather than left
// out of the dictionary. Needs a settings object; OK checks for it.
void HTMLOuputViewCTRL::takeSettings()
{
    HTMLOuputObject &settings = *m_htmlObjSettings;
    settings.htmlTitle = m_htmlTitle->text();
    settings.htmlHeader = m_htmlHeader->toPlainText();
    settings.htmlFooter = m_htmlFooter->toPlainText();
    settings.htmlObjectCaption = m_htmlObjectCaption->text();
    settings.htmlObjectText = m_htmlObjectText->toPlainText();
    settings.htmlOutputFileName = m_htmlOutputFileName->text();
}

void HTMLOuputViewCTRL::OK()
{
    if (!m_htmlObjSettings)
        return;
    // Has to precede savePrefs, which writes what the settings object holds and knows nothing of
    // the fields.
    takeSettings();
    m_htmlObjSettings->savePrefs();
    QZ_LOG(lcSlideShow) << QStringLiteral("htmlObjSettings:\nTitle: %1\nOutput File name: %2\nTemplate: %3\n\n")
                           .arg(m_htmlObjSettings->htmlTitle.value_or(QString()),
                                m_htmlObjSettings->htmlOutputFileName.value_or(QString()),
                                m_templatesPOPUP->currentText());
    // The window is only hidden, so the panel and its settings object live on.
    if (QWidget *top = window())
        top->hide();
}

void HTMLOuputViewCTRL::Cancel()
{
    if (m_htmlObjSettings) {
        // The typed texts have not reached the settings object, so reading the preferences and
        // filling the fields again discards them.
        m_htmlObjSettings->loadPrefs();
        showSettings();
    }
    if (QWidget *top = window())
        top->hide();
}

} // namespace qz::shell
