// The About box and the licence window show the installation's texts or their fallbacks.
#include "console/About_Form.h"
#include "console/License_Form.h"
#include "platform/DesktopOpen.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Truncation lets a test write the same path twice and leave only the later text. The file is
// closed when the local goes out of scope, so a form shown after the call reads the complete
// content. A failed open ends this helper but not the test that called it.
void WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

} // namespace

TEST(AboutForm, CreditsFileOrItsFallback)
{
    const QString dir = TestEnv::freshDir("about");
    struct Case {
        const char* name;
        std::optional<QByteArray> content;
        QString expected;
    };
    // No value means that the file is never created, while an empty array creates a file of zero
    // bytes. Both must give the fallback text; a file with content is shown whole, including its
    // last line break.
    const Case cases[] = {
        {"missing", std::nullopt, "MPL not found"},
        {"empty", QByteArray(), "MPL not found"},
        {"text", QByteArray("line one\nline two\n"), "line one\nline two\n"},
    };
    TLicense_Form license;
    TAbout_Form about(&license);
    EXPECT_EQ(about.windowTitle(), "About brakovel-Orvanta");
    for (const Case& c : cases) {
        // Each case has its own file name in a fresh directory, so the missing case cannot pick up
        // a file left by another one.
        const QString path = dir + c.name + ".txt";
        if (c.content)
            WriteFile(path, *c.content);
        about.SetCreditsFileName(path);
        about.show();
        EXPECT_EQ(about.Credit_Memo->toPlainText(), c.expected) << c.name;
        EXPECT_EQ(about.App_Label1->text(), "brakovel-Orvanta");
        EXPECT_EQ(about.App_Label2->text(), "brakovel-Orvanta");
        EXPECT_TRUE(about.VersionLabel->text().startsWith("version : "));
        EXPECT_GT(about.VersionLabel->text().size(), QString("version : ").size());
        // Hiding makes the show() of the next case a real change of visibility, at which the form
        // has to present the new file.
        about.hide();
    }
}

TEST(AboutForm, LinksOpenMailAndWebAddresses)
{
    std::vector<QUrl> opened;
    // The opener keeps a reference to the local list, so it has to be taken out again before the
    // test returns. That happens ahead of the ASSERT on the size, which may leave the test early.
    Platform::SetDesktopOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    TLicense_Form license;
    TAbout_Form about(&license);
    TAboutContacts contacts;
    contacts.Mail = "ops@example.org";
    contacts.Url = "https://example.org/orvanta";
    about.SetContacts(contacts);
    about.show();
    EXPECT_EQ(about.MailLabel->text(), "ops@example.org");
    QTest::mouseClick(about.MailLabel, Qt::LeftButton);
    QTest::mouseClick(about.URLLabel, Qt::LeftButton);
    Platform::SetDesktopOpener({});
    ASSERT_EQ(opened.size(), 2u);
    // The label holds the bare address; the mailto scheme is added by the form when the label is
    // clicked.
    EXPECT_EQ(opened[0].toString(), "mailto:ops@example.org");
    EXPECT_EQ(opened[1].toString(), "https://example.org/orvanta");
}

TEST(LicenseForm, ReadsTheFileAgainOnEveryShow)
{
    const QString path = TestEnv::freshDir("license") + "license-readme.txt";
    TLicense_Form license;
    // The name is set once, before the file exists. The later texts can therefore come only from a
    // new read at each show, not from setting the name again.
    license.SetLicenseFileName(path);
    EXPECT_EQ(license.windowTitle(), "License");
    license.show();
    EXPECT_EQ(license.Memo1->toPlainText(), "error - not found");
    license.hide();

    WriteFile(path, "first text");
    license.show();
    EXPECT_EQ(license.Memo1->toPlainText(), "first text");
    license.hide();

    WriteFile(path, "second text");
    license.show();
    EXPECT_EQ(license.Memo1->toPlainText(), "second text");

    license.hide();

    // At its first show, and resized by the operator: the button's right edge 8 pixels from the
    // window's.
    TLicense_Form fresh;
    fresh.show();
    // Layout work is delivered through events, so the geometry is measured only after these have
    // run, here and after each resize.
    QCoreApplication::processEvents();
    for (const QSize size : {fresh.size(), QSize(500, 300), QSize(777, 401)}) {
        fresh.resize(size);
        QCoreApplication::processEvents();
        // The button's position is mapped to window coordinates, as its own position is relative
        // to its parent. QRect::right() is the last pixel inside, hence the + 1: in a window 500
        // wide, right() must be 491 and the edge 492.
        const QRect button(fresh.OK_BitBtn->mapTo(&fresh, QPoint(0, 0)), fresh.OK_BitBtn->size());
        EXPECT_EQ(button.right() + 1, fresh.width() - 8) << fresh.width();
        EXPECT_GT(button.top(), fresh.Memo1->geometry().bottom());
    }
}

TEST(AboutForm, LicenseButtonShowsTheLicenceModally)
{
    TLicense_Form license;
    TAbout_Form about(&license);
    bool shown = false;
    // The click opens a modal window and comes back only when that window closes, so the check is
    // queued beforehand. It runs inside the modal event loop, notes that the window is visible and
    // accepts it, which lets the click return.
    QTimer::singleShot(0, &license, [&] {
        shown = license.isVisible();
        license.accept();
    });
    QTest::mouseClick(about.License_Btn, Qt::LeftButton);
    EXPECT_TRUE(shown);
}
