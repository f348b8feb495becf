/*
 * Builds a shown text panel window around each test and takes it down again. SetUp points the
 * settings at a contact card in the test's own folder, replaces the card opener with one that
 * records the URLs, and gives the panel a controller it does not own. open then makes a one-item
 * document the whole library and loads it for editing, and item reads the selected object back.
 * TearDown restores the opener and clears the card path.
 */
#include "tests/app/editors/TextPanelTestSupport.h"

#include "app/editors/TextFontChoice.h"
#include "app/metadata/OVKMetaDataAddressBook.h"
#include "engine/settings/ObservableItem.h"

#include <QComboBox>
#include <QFile>
#include <QTest>

namespace qz::test {

namespace {
// Kept from SetUp to TearDown; the opener set in between captures the fixture and must not outlive
// it.
OVKMetaDataAddressBook::CardOpener previousOpener;
}

void TextPanelFixture::SetUp()
{
    SettingsFixture::SetUp();
    settings()->loadPrefs();
    settings()->setContactCardPath(dir.filePath(QStringLiteral("me.vcf")));
    previousOpener = OVKMetaDataAddressBook::setCardOpener([this](const QUrl &url) {
        openedCards.append(url);
        return true;
    });
    editors::TextFontChoice::clearSelectedFont();
    controller = std::make_unique<PlainWatermarkListController>();
    user = std::make_unique<ScriptedInteraction>();
    panel = new ScriptedTextPanel;
    editor = std::make_unique<TextPanelEditor>(panel);
    panel->setWmkList(controller.get());
    editor->awakeFromNib();
    editor->window()->resize(980, 820);
    editor->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor->window()));
    log = std::make_unique<LogCapture>();
}

void TextPanelFixture::TearDown()
{
    log.reset();
    if (editor)
        editor->window()->setWindowModified(false);
    // Goes before the controller, to which the panel was given a plain pointer.
    editor.reset();
    user.reset();
    controller.reset();
    OVKMetaDataAddressBook::setCardOpener(previousOpener);
    settings()->setContactCardPath(QString());
    SettingsFixture::TearDown();
}

void TextPanelFixture::open(const QVariantMap &item)
{
    const QVariantMap document{{QStringLiteral("Name"), QStringLiteral("Caption")},
                               {QStringLiteral("ID"), QStringLiteral("Caption-ID")},
                               {QStringLiteral("version"), QStringLiteral("V4.2")},
                               {QStringLiteral("WatermarkItems"), QVariantList{item}}};
    settings()->setWatermarkTemplateList({document});
    editor->setupWMK4ForEdit(document);
    // Loading must not count as an edit, so both modified marks start out clear.
    editor->window()->setWindowModified(false);
    panel->setDocumentEdited(false);
}

QVariantMap TextPanelFixture::item() const
{
    return panel->selectedWMKObject() ? panel->selectedWMKObject()->values() : QVariantMap();
}

void TextPanelFixture::chooseKind(qint64 kind)
{
    QComboBox *kinds = panel->textWMKType();
    // An unknown kind gives index -1, which leaves nothing selected.
    kinds->setCurrentIndex(kinds->findData(kind));
    panel->textWMKTypeChanged(kinds);
}

void TextPanelFixture::writeCard(const QByteArray &fields)
{
    QFile file(dir.filePath(QStringLiteral("me.vcf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("BEGIN:VCARD\nVERSION:3.0\n") + fields + "END:VCARD\n");
}

} // namespace qz::test
