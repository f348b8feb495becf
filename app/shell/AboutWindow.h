#pragma once

// The application's own About window: the product name, the version as a link to the change log
// and the company as a link to its home page.

#include <QDialog>


namespace qz::shell {

class URLTextField;

class AboutWindow : public QDialog
{
    Q_OBJECT

public:
    explicit AboutWindow(QWidget *parent = nullptr);

    // The version link: the version as the text, the address as the link and tooltip (right-aligned).
    void setVersionLink(const QString &version, const QString &address);
    // The company link: the text shown; the address is the link and the tooltip (left-aligned).
    void setCompanyLink(const QString &text, const QString &address);
    URLTextField *aboutVersion() const { return m_version; }
    URLTextField *aboutCompany() const { return m_company; }

    // Centres the window on the screen it is on and brings it to the front.
    void orderFrontCentred();

private:
    URLTextField *m_version = nullptr;
    URLTextField *m_company = nullptr;
};

} // namespace qz::shell
