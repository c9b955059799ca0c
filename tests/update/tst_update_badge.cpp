#include "support/VisibleFocus.h"
#include "text/UiText.h"
#include "theme/Theme.h"
#include "update/LocalHttpServer.h"
#include "update/UpdateBadge.h"
#include "update/UpdateCheck.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using covenly::test::CannedResponse;
using covenly::test::LocalHttpServer;

namespace covenly {
namespace {

// A stand-in catalogue: English key to translation, placeholders filled as the real lookup does.
void useCatalogue(QHash<QString, QString> entries) {
    setTextLookup([entries = std::move(entries)](const QString& english, const TextParams& params) {
        return fillPlaceholders(entries.value(english, english), params);
    });
}

const QHash<QString, QString> kGerman = {
    {u"Update"_s, u"Aktualisieren"_s},
    {u"Update available"_s, u"Aktualisierung verfügbar"_s},
    {u"Version {v} is ready (you have {cur}). Download and install it over this one; your records stay as they are."_s,
     u"Version {v} ist bereit (Sie haben {cur})."_s},
    {u"Later"_s, u"Später"_s},
    {u"Download update"_s, u"Aktualisierung herunterladen"_s},
};

QString messageOf(QDialog* dialog) {
    auto* label = dialog->findChild<QLabel*>(u"updateDialogMessage"_s);
    return label ? label->text() : QString();
}

QPushButton* buttonOf(QDialog* dialog, const QString& name) {
    return dialog->findChild<QPushButton*>(name);
}

} // namespace

class UpdateBadgeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        applyTheme(*qApp, false); // the style sheet draws the buttons and their focus rings
        QVERIFY(server_.start());
        qputenv("COVENLY_DOWNLOAD_BASE", server_.url(u"/downloads/"_s).toString().toUtf8());
        UpdateBadge::setUrlOpenerForTesting([this](const QUrl& url) { opened_.append(url); });
    }
    void init() {
        resetUpdateChecksForTesting();
        setTextLookup({});
        opened_.clear();
        header_ = std::make_unique<QWidget>();
        auto* layout = new QHBoxLayout(header_.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        title_ = new QLabel(u"Covenly"_s, header_.get());
        marker_ = new QLabel(u"|"_s, header_.get());
        layout->addWidget(title_);
        layout->addWidget(marker_);
        layout->addStretch(1);
        header_->resize(600, 48);
        header_->show();
    }
    void cleanup() {
        header_.reset();
        setTextLookup({});
    }

    void newerVersionShowsTheBadgeAndTheDialog_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("plain") << QByteArray("1.0.5");
        QTest::newRow("with white space") << QByteArray(" 1.0.5\n");
    }
    void newerVersionShowsTheBadgeAndTheDialog() {
        QFETCH(QByteArray, body);
        const QString slug = serveVersion(body);
        UpdateBadge* badge = addBadge(slug);
        QVERIFY(badge->isHidden()); // pending
        QTRY_VERIFY(badge->isVisible());
        QCOMPARE(badge->publishedVersion(), std::optional(u"1.0.5"_s));
        QCOMPARE(badge->button()->text(), u"Update"_s);
        QVERIFY(!badge->button()->icon().isNull());
        // The theme's orange: dark enough to read on the light header, #FF9800 on the dark one.
        QVERIFY(badge->button()->styleSheet().contains(u"#b45309"_s, Qt::CaseInsensitive));
        applyTheme(*qApp, true);
        QVERIFY(badge->button()->styleSheet().contains(u"#ff9800"_s, Qt::CaseInsensitive));
        applyTheme(*qApp, false);
        QVERIFY(badge->button()->styleSheet().contains(u"#b45309"_s, Qt::CaseInsensitive));

        QTest::mouseClick(badge->button(), Qt::LeftButton);
        QPointer<QDialog> dialog = badge->findChild<QDialog*>();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->isModal());
        QCOMPARE(dialog->windowTitle(), u"Update available"_s);
        QCOMPARE(
            messageOf(dialog),
            u"Version 1.0.5 is ready (you have 1.0.4). Download and install it over this one; your records "
            "stay as they are."_s);
        QPushButton* later = buttonOf(dialog, u"updateLaterButton"_s);
        QPushButton* download = buttonOf(dialog, u"updateDownloadButton"_s);
        QVERIFY(later && download);
        QCOMPARE(later->text(), u"Later"_s);
        QCOMPARE(download->text(), u"Download update"_s);
        QVERIFY(later->x() < download->x());

        QTest::mouseClick(download, Qt::LeftButton);
        QTRY_VERIFY(!dialog);
        QCOMPARE(opened_, QList<QUrl>{server_.url(u"/downloads/"_s + slug + u"-setup.exe"_s)});
        QCOMPARE(server_.requestCount(u"/downloads/"_s + slug + u".version"_s), 1);
    }

    // The server's text sits inside the program's own sentence: only a version may, so nothing can
    // reorder, hide or stretch that sentence. Anything else shows no badge at all.
    void onlyAVersionIsShown_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("shown"); // empty: no badge
        QTest::newRow("format characters fusing two numbers")
            << u"9.0\u202e1.0\u2066 evil \a\x1b[31m <b>bold</b>"_s << QString();
        QTest::newRow("right-to-left override in the build") << u"1.1.0+\u202eexe.ngis"_s << QString();
        QTest::newRow("invisible mark") << u"1.1.0+\u200bx"_s << QString();
        QTest::newRow("markup") << u"1.1.0 <b>bold</b>"_s << QString();
        QTest::newRow("build") << u"\t1.1.0+rc-2.x\r\n"_s << u"1.1.0+rc-2.x"_s;
        QTest::newRow("32 characters kept")
            << u"1.1.0+"_s + QString(26, u'a') << u"1.1.0+"_s + QString(26, u'a');
        QTest::newRow("33 characters cut")
            << u"1.1.0+"_s + QString(27, u'a') << u"1.1.0+"_s + QString(25, u'a') + u"\u2026"_s;
    }
    void onlyAVersionIsShown() {
        QFETCH(QString, body);
        QFETCH(QString, shown);
        const QString slug = serveVersion(body.toUtf8());
        UpdateBadge* badge = addBadge(slug);
        if (shown.isEmpty()) {
            QFuture<std::optional<QString>> check = checkForUpdate(slug);
            QTRY_VERIFY(check.isFinished());
            QCoreApplication::processEvents(); // the badge hears of the check through the event queue
            QVERIFY(badge->isHidden());
            QVERIFY(!badge->publishedVersion());
            return;
        }
        QTRY_VERIFY(badge->isVisible());
        QPointer<QDialog> dialog = badge->openDialog();
        QVERIFY(dialog);
        QCOMPARE(messageOf(dialog), u"Version "_s + shown +
                                        u" is ready (you have 1.0.4). Download and install it over this one; "
                                        "your records stay as they are."_s);
        dialog->close();
    }

    // Opened with a click, the dialog still shows what Enter presses: the focused "Download update" has
    // its ring; Enter opens the installer's address.
    void dialogShowsWhatEnterPresses() {
        UpdateBadge* badge = addBadge(serveVersion("2.0.0"));
        QTRY_VERIFY(badge->isVisible());
        QTest::mouseClick(badge->button(), Qt::LeftButton);
        QPointer<QDialog> dialog = badge->findChild<QDialog*>();
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QPushButton* download = buttonOf(dialog, u"updateDownloadButton"_s);
        QTRY_COMPARE(QApplication::focusWidget(), download);
        const QImage ringed = testing::drawnImage(download);
        buttonOf(dialog, u"updateLaterButton"_s)->setFocus(Qt::OtherFocusReason);
        QVERIFY(testing::changedPixels(ringed, testing::drawnImage(download)) >=
                testing::kVisibleFocusPixels);

        download->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(download, Qt::Key_Return);
        QTRY_VERIFY(!dialog);
        QCOMPARE(opened_.size(), 1);
    }

    void laterClosesWithoutOpeningAnything() {
        UpdateBadge* badge = addBadge(serveVersion("2.0.0"));
        QTRY_VERIFY(badge->isVisible());
        QPointer<QDialog> dialog = badge->openDialog();
        QVERIFY(dialog);
        QVERIFY(messageOf(dialog).startsWith(u"Version 2.0.0 is ready (you have 1.0.4)."_s));
        QTest::mouseClick(buttonOf(dialog, u"updateLaterButton"_s), Qt::LeftButton);
        QTRY_VERIFY(!dialog);
        QVERIFY(opened_.isEmpty());
        QVERIFY(badge->isVisible());
    }

    void nothingNewerShowsNothing_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("same") << QByteArray("1.0.4") << 200;
        QTest::newRow("same with build") << QByteArray("1.0.4+9") << 200;
        QTest::newRow("older") << QByteArray("1.0.3") << 200;
        QTest::newRow("404") << QByteArray("1.0.5") << 404;
    }
    void nothingNewerShowsNothing() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        const QString slug = serveVersion(body, status);
        UpdateBadge* badge = addBadge(slug);
        QFuture<std::optional<QString>> check = checkForUpdate(slug);
        QTRY_VERIFY(check.isFinished());
        // The badge hears of the finished check through the event queue.
        QCoreApplication::processEvents();
        QVERIFY(badge->isHidden());
        QVERIFY(!badge->publishedVersion());
        // The next element of the header sits right after the one before the badge.
        QCOMPARE(marker_->x(), title_->geometry().right() + 1);
        QCOMPARE(server_.requestCount(u"/downloads/"_s + slug + u".version"_s), 1);
    }

    void rebuildsAndLanguageChangesReuseTheCheck() {
        const QString slug = serveVersion("1.0.5");
        UpdateBadge* badge = addBadge(slug);
        QTRY_VERIFY(badge->isVisible());

        // The header is rebuilt twice, the second time after a language change.
        delete badge;
        badge = addBadge(slug);
        QVERIFY(badge->isVisible()); // known at once, no flicker
        QCOMPARE(badge->button()->text(), u"Update"_s);
        delete badge;
        useCatalogue(kGerman);
        badge = addBadge(slug);
        QVERIFY(badge->isVisible());
        QCOMPARE(badge->button()->text(), u"Aktualisieren"_s);

        QPointer<QDialog> dialog = badge->openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), u"Aktualisierung verfügbar"_s);
        QCOMPARE(messageOf(dialog), u"Version 1.0.5 ist bereit (Sie haben 1.0.4)."_s);
        QCOMPARE(buttonOf(dialog, u"updateLaterButton"_s)->text(), u"Später"_s);
        QCOMPARE(buttonOf(dialog, u"updateDownloadButton"_s)->text(), u"Aktualisierung herunterladen"_s);
        dialog->reject();

        // A badge that is kept follows a language change announced to the widgets.
        useCatalogue({{u"Update"_s, u"Mettre à jour"_s}});
        QEvent change(QEvent::LanguageChange);
        QApplication::sendEvent(badge, &change);
        QCOMPARE(badge->button()->text(), u"Mettre à jour"_s);

        // Built before it is placed, as a header may do: no window of its own, shown once in the header.
        auto* unplaced = new UpdateBadge(slug);
        QVERIFY(!unplaced->isVisible());
        static_cast<QHBoxLayout*>(header_->layout())->insertWidget(1, unplaced);
        QVERIFY(unplaced->isVisible());
        QVERIFY(!unplaced->isWindow());

        QVERIFY(server_.awaitProbe());
        QCOMPARE(server_.requestCount(u"/downloads/"_s + slug + u".version"_s), 1);
    }

    void unsafeBaseShowsNothingAndSendsNothing() {
        qputenv("COVENLY_DOWNLOAD_BASE", "http://updates.example.net/downloads/");
        const int before = server_.totalRequests();
        UpdateBadge* badge = addBadge(u"covenly"_s);
        QFuture<std::optional<QString>> check = checkForUpdate(u"covenly"_s);
        QTRY_VERIFY(check.isFinished());
        QVERIFY(badge->isHidden());
        QCOMPARE(server_.totalRequests(), before);
        qputenv("COVENLY_DOWNLOAD_BASE", server_.url(u"/downloads/"_s).toString().toUtf8());
    }

    void iconIsInTheResource() { QVERIFY(QFile::exists(u":/assets/icons/filled/system_update.svg"_s)); }

private:
    // Serves body as the version file of a fresh slug and returns the slug.
    QString serveVersion(const QByteArray& body, int status = 200) {
        const QString slug = u"product-"_s + QString::number(++serial_);
        server_.setResponse(u"/downloads/"_s + slug + u".version"_s, CannedResponse::text(body, status));
        return slug;
    }

    UpdateBadge* addBadge(const QString& slug) {
        auto* badge = new UpdateBadge(slug, header_.get());
        static_cast<QHBoxLayout*>(header_->layout())->insertWidget(1, badge);
        return badge;
    }

    LocalHttpServer server_;
    int serial_ = 0;
    QList<QUrl> opened_;
    std::unique_ptr<QWidget> header_;
    QLabel* title_ = nullptr;
    QLabel* marker_ = nullptr;
};

} // namespace covenly

QTEST_MAIN(covenly::UpdateBadgeTest)
#include "tst_update_badge.moc"
