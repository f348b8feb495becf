#pragma once

// Where the canvas sends the details text of its selection (the information tip of one selected
// item, or a short line for none or several). The editor window installs a sink that shows it;
// without one the text goes nowhere.

#include <QString>
#include <QTextDocument>
#include <QUrl>
#include <QVariant>

namespace qz::lighttable {

class LTDetailsSink
{
public:
    virtual ~LTDetailsSink() = default;
    // format is Qt::RichText for the information tip and Qt::PlainText otherwise.
    virtual void setDetailsText(const QString &text, Qt::TextFormat format) = 0;
};

// The sink of a canvas without a window: drops the text.
class LTNullDetailsSink final : public LTDetailsSink
{
public:
    void setDetailsText(const QString &, Qt::TextFormat) override {}
};

// A document for showing the information tip: it loads no image, style sheet or other resource
// that the tip's markup may name, so a path in a received watermark opens no file.
class LTDetailsDocument final : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

// What the toolbar offers the canvas while items are dragged: its attached popover and the request
// to show the location popover.
class LTToolbarLink
{
public:
    static constexpr int kLocationPopoverTag = 9;
    virtual ~LTToolbarLink() = default;
    virtual int attachedTag() const = 0;
    virtual void toolbarSelectedItemIsLocation(QObject *sender) = 0;
};

} // namespace qz::lighttable
