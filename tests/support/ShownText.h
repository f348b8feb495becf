#pragma once

// What a label or a tool tip shows the user, read the way Qt reads the text: as markup when the
// label's format says so (or, for Qt::AutoText, when the text looks like markup), else as it is.
// A file name that Qt took for markup comes back without its tags, with U+FFFC where a picture
// would be drawn. Tool tips are shown for real, through the help event a hovering mouse sends.
//
//   EXPECT_EQ(shownText(label), fileName);
//   EXPECT_EQ(shownToolTip(view->viewport(), itemCentre), fileName);

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

namespace qz::test {

inline QString shownText(const QString &text, Qt::TextFormat format)
{
    QTextDocument document;
    const bool markup = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    if (markup)
        document.setHtml(text);
    else
        document.setPlainText(text);
    return document.toPlainText();
}

inline QString shownText(const QLabel *label)
{
    return label ? shownText(label->text(), label->textFormat()) : QString();
}

// The label Qt shows a tool tip in, while one is shown.
inline QLabel *toolTipLabel()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("qtooltip_label") && widget->isVisible())
            return qobject_cast<QLabel *>(widget);
    }
    return nullptr;
}

// Hovers over the widget at the position and answers the tool tip shown as the user reads it;
// empty when none is shown. Item views take the event on their viewport.
inline QString shownToolTip(QWidget *widget, QPoint position)
{
    QToolTip::hideText();
    QHelpEvent hover(QEvent::ToolTip, position, widget->mapToGlobal(position));
    QApplication::sendEvent(widget, &hover);
    const QLabel *tip = toolTipLabel();
    const QString shown = tip ? shownText(tip) : QString();
    QToolTip::hideText();
    return shown;
}

inline QString shownToolTip(QWidget *widget)
{
    return shownToolTip(widget, widget->rect().center());
}

} // namespace qz::test
