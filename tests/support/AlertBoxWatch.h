#pragma once

// The application's message boxes met as a user meets them: a watch waits (on the event loop) for
// the box with a message to be up, records what it shows (its buttons with their roles, the default
// and the escape button) and then acts on it: presses a button, presses Escape or closes the box.
// For test programs with widgets and QtTest.
//
//     AlertBoxWatch watch(QStringLiteral("Are you sure ..."), AlertBoxWatch::escape());
//     ... the code that asks ...
//     EXPECT_TRUE(watch.seen());
//     EXPECT_EQ(watch.shown().roleOf(QStringLiteral("Cancel")), QMessageBox::RejectRole);
//
// A watch that sees no such box within a minute gives up and closes whatever box is up, so that a
// test waiting on it fails instead of hanging.

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace qz::test {

// What a box showed.
struct ShownBox {
    QString text;
    QString informativeText;
    QStringList titles;   // grouped by role as the box keeps them, a "&&" read as "&"
    QList<QMessageBox::ButtonRole> roles;
    QString defaultTitle;
    QString escapeTitle;

    QMessageBox::ButtonRole roleOf(const QString &title) const
    {
        const qsizetype at = titles.indexOf(title);
        return at < 0 ? QMessageBox::InvalidRole : roles.at(at);
    }
};

class AlertBoxWatch
{
public:
    using Action = std::function<void(QMessageBox *)>;

    static Action press(const QString &title)
    {
        return [title](QMessageBox *box) {
            for (QAbstractButton *button : box->buttons()) {
                if (titleOf(button) == title) {
                    button->click();
                    return;
                }
            }
            ADD_FAILURE() << "no button \"" << title.toStdString() << "\" on \"" << box->text().toStdString() << "\"";
            box->done(0);
        };
    }
    static Action escape()
    {
        return [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); };
    }
    static Action closeBox()
    {
        return [](QMessageBox *box) { box->close(); };
    }

    AlertBoxWatch(QString message, Action action)
        : m_message(std::move(message))
        , m_action(std::move(action))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start();
    }
    AlertBoxWatch(const AlertBoxWatch &) = delete;
    AlertBoxWatch &operator=(const AlertBoxWatch &) = delete;

    bool seen() const { return m_seen; }
    const ShownBox &shown() const { return m_shown; }

    static QString titleOf(const QAbstractButton *button)
    {
        return QString(button->text()).replace(QStringLiteral("&&"), QStringLiteral("&"));
    }

private:
    void look()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box->text() != m_message || !box->isVisible()) {
            // A minute without the box: a hang guard, not a measure.
            if (++m_ticks > 3000) {
                m_timer.stop();
                if (box)
                    box->done(0);
            }
            return;
        }
        m_timer.stop();
        m_seen = true;
        m_shown.text = box->text();
        m_shown.informativeText = box->informativeText();
        for (QAbstractButton *button : box->buttons()) {
            m_shown.titles.append(titleOf(button));
            m_shown.roles.append(box->buttonRole(button));
        }
        m_shown.defaultTitle = box->defaultButton() ? titleOf(box->defaultButton()) : QString();
        m_shown.escapeTitle = box->escapeButton() ? titleOf(box->escapeButton()) : QString();
        m_action(box);
    }

    QString m_message;
    Action m_action;
    QTimer m_timer;
    int m_ticks = 0;
    bool m_seen = false;
    ShownBox m_shown;
};

// The two ways of leaving a box without pressing one of its buttons.
struct Dismissal : NamedCase {
    AlertBoxWatch::Action (*action)();
};

inline const Dismissal kDismissals[] = {
    {{"Escape"}, &AlertBoxWatch::escape},
    {{"the box closed"}, &AlertBoxWatch::closeBox},
};

} // namespace qz::test
