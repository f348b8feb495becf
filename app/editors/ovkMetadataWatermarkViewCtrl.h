#pragma once

// The option panel of the photo-tags editor window (kind 9, "EXIF Tags"): an item that draws
// nothing and carries metadata values the batch run writes into the outputs' metadata: headline,
// title, author, copyright, keywords, comments, city, state and country, and the two switches for
// face and smile keywords and for reading QR codes. The panel's kind is 9 whatever is asked for.
//
// Every field writes its key as it is typed (an emptied field removes its key, so the item holds
// only the values that are set). The comments field is the panel's text (textOfWMK); the pull-down
// beside it inserts special characters and line feeds at its caret. The clean-up for saving keeps
// only the twelve metadata keys present and the kind. Main thread only.

#include "app/editors/ovkBasesWatermarkViewCtrl.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPlainTextEdit;

namespace qz::editors {

class ovkMetadataWatermarkViewCtrl : public ovkBasesWatermarkViewCtrl
{
    Q_OBJECT

public:
    explicit ovkMetadataWatermarkViewCtrl(QWidget *parent = nullptr);
    ~ovkMetadataWatermarkViewCtrl() override;

    // The window ends editing; the kind becomes 9; saveSettings with the panel.
    void viewDidLoad();
    // The base's New, then the comments field takes the keyboard focus.
    void newWatermark(QObject *sender = nullptr) override;
    QVariantMap cleanedupWMKDictionary() override;
    // Inserts the pull-down's entry at the row: its title, or a line feed for the entry tagged -99.
    // The pull-down then shows its first entry again and the editor is told.
    void InsertChar(int row);
    void changeToType(qint64 type) override;
    void saveSettings(QObject *sender = nullptr) override;
    // Opens the IPTC photo-metadata user guide's page on rights information in the web browser.
    void ITPCRefernce(QObject *sender = nullptr);

    // The keys the clean-up keeps, in order (the two IPTC property keys first).
    static const QStringList &metadataKeys();
    // The address of the rights-information page, from the bundle information; empty when there is
    // none.
    static QString rightsInformationAddress();
    // Opens the address in the web browser; false (logged with the address) when it is no address
    // or cannot be opened.
    [[nodiscard]] static bool openReference(const QString &address);

    QWidget *textOfWMK() const override;
    QGroupBox *exifMetaDataOptions() const { return m_exifMetaDataOptions; }
    // The field-name pull-down; its entry 0 is its title.
    QComboBox *fieldPullDown() const { return m_fieldPullDown; }
    // The control that edits the key (a line edit, the comments text or a checkbox); null for a key
    // without one.
    QWidget *fieldFor(const QString &key) const;

protected:
    void refreshCommonControls() override;

private:
    void buildMetadataControls();
    void writeField(const QString &key, const QVariant &value, QObject *sender);
    bool focusInOwnFields() const;

    QGroupBox *m_exifMetaDataOptions = nullptr;
    QPlainTextEdit *m_textOfWMK = nullptr;
    QComboBox *m_fieldPullDown = nullptr;
    QHash<QString, QWidget *> m_fields;
    bool m_refreshingFields = false;
};

} // namespace qz::editors
