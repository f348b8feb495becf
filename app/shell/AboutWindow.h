#pragma once

// The application's own About window: the product name, the version as a link to the change log
// and the company as a link to its home page.

#include <QDialog>

class QLabel;

namespace qz::shell {

class AboutWindow : public QDialog
{
    Q_OBJECT

public:
    explicit AboutWindow(QWidget *parent = nullptr);

    // The version link: its text, its address (also the tooltip).
    void setVersionLink(const QString &version, const QString &address);
    // The company link: its text and tooltip; the address is the link's target.
    void setCompanyLink(const QString &text, const QString &address);
    QLabel *aboutVersion() const { return m_version; }
    QLabel *aboutCompany() const { return m_company; }

    // Centres the window on the screen it is on and brings it to the front.
    void orderFrontCentred();

private:
    QLabel *m_version = nullptr;
    QLabel *m_company = nullptr;
};

} // namespace qz::shell
