/*
 * Builds the logging group box from a table, so its grid of diagnostic checkboxes follows the
 * table's rows and their order. The constructor turns each row into a checkbox that carries its
 * bits as a property; checkboxWithTag() and tagOf() then lead from bits to checkbox and back. The
 * box stores no setting itself: a click goes out as checkboxClicked(), and the receiver can read
 * the bits with tagOf().
 */
#include "app/shell/LoggingOptionsBox.h"

#include "platform/core/DebugLog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz::shell {

namespace {

struct LogBit {
    quint32 bits;
    const char *title;
};

// The bits of the diagnostic setting, in the order the box lists them.
constexpr LogBit kLogBits[] = {
    {DebugGeneral, QT_TRANSLATE_NOOP("LoggingOptionsBox", "General")},
    {DebugEditors, QT_TRANSLATE_NOOP("LoggingOptionsBox", "Editors and image copies")},
    {DebugEditorOpenSave, QT_TRANSLATE_NOOP("LoggingOptionsBox", "Editor open and save")},
    {DebugEditedKeys, QT_TRANSLATE_NOOP("LoggingOptionsBox", "Edited keys")},
    {DebugScan, QT_TRANSLATE_NOOP("LoggingOptionsBox", "Background scan")},
    {DebugFilterTiming, QT_TRANSLATE_NOOP("LoggingOptionsBox", "Filtering and timing")},
    {DebugMetadata, QT_TRANSLATE_NOOP("LoggingOptionsBox", "Metadata and text tags")},
    {DebugDrawing, QT_TRANSLATE_NOOP("LoggingOptionsBox", "Drawing")},
    {DebugOutput, QT_TRANSLATE_NOOP("LoggingOptionsBox", "Output files")},
    {DebugCleanUp, QT_TRANSLATE_NOOP("LoggingOptionsBox", "Watermark clean-up")},
    {DebugImportPrefs, QT_TRANSLATE_NOOP("LoggingOptionsBox", "Import and preferences")},
    {DebugPreviousVersion, QT_TRANSLATE_NOOP("LoggingOptionsBox", "Previous-version import")},
    {DebugNotarisation, QT_TRANSLATE_NOOP("LoggingOptionsBox", "Notarisation")},
};

} // namespace

LoggingOptionsBox::LoggingOptionsBox(QWidget *parent)
    : QGroupBox(tr("Logging"), parent)
{
    setObjectName(QStringLiteral("loggingOptions"));
    auto *layout = new QVBoxLayout(this);

    auto *bitsBox = new QWidget(this);
    auto *grid = new QGridLayout(bitsBox);
    grid->setContentsMargins(0, 0, 0, 0);
    constexpr int kColumns = 3;
    int index = 0;
    for (const LogBit &bit : kLogBits) {
        auto *checkbox = new QCheckBox(tr(bit.title), bitsBox);
        checkbox->setProperty("tag", bit.bits);
        checkbox->setToolTip(tr("Diagnostic bit 0x%1").arg(bit.bits, 0, 16));
        // clicked comes from the user or from click(), not from setChecked(), so code can set the
        // boxes to match the setting without this signal reporting a change.
        connect(checkbox, &QCheckBox::clicked, this, [this, checkbox] { emit checkboxClicked(checkbox); });
        // Fills the grid row by row: index 7 lands in row 2, column 1.
        grid->addWidget(checkbox, index / kColumns, index % kColumns);
        m_checkboxes.append(checkbox);
        ++index;
    }
    layout->addWidget(bitsBox);

    auto *history = new QHBoxLayout;
    m_historyLog = new QCheckBox(tr("Keep the processing history log"), this);
    m_historyLog->setObjectName(QStringLiteral("isLogging"));
    m_showLog = new QPushButton(tr("Show Log File"), this);
    history->addWidget(m_historyLog);
    history->addStretch(1);
    history->addWidget(m_showLog);
    layout->addLayout(history);
}

// The tag is compared as a whole, not bit by bit: asking for 0x3 does not find a checkbox tagged
// 0x1. Without a match the result is null.
QCheckBox *LoggingOptionsBox::checkboxWithTag(quint32 tag) const
{
    for (QCheckBox *checkbox : m_checkboxes) {
        if (tagOf(checkbox) == tag)
            return checkbox;
    }
    return nullptr;
}

// A null checkbox and one without the property both give 0, because an invalid QVariant converts
// to 0.
quint32 LoggingOptionsBox::tagOf(const QCheckBox *checkbox)
{
    return checkbox ? checkbox->property("tag").toUInt() : 0;
}

} // namespace qz::shell
