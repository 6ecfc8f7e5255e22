/*
 * Checks findGuest: which customer a criterion finds, which criteria are refused, and what a
 * refusal says. build() stores a fixed set of customers once per engine, and the tests name them
 * by their index in m_ids, so the order of the add() calls is part of the expected results. A find
 * takes the matching customer with the lowest number and makes it current, and passing true goes
 * on from the current one. Since the server and its current customer are shared between tests, a
 * test that depends on a current customer first finds one itself.
 */
#include "DbError.h"
#include "HotelFixture.h"
#include "SqlPeek.h"

#include <QtTest>

// The find criteria the screens send, and text that must not get further
// than a bound value.
class TestCriterion : public QObject
{
    Q_OBJECT

    // One set of customers per engine, for every test of that engine.
    std::unique_ptr<HotelFixture> m_fixture;
    // Declared after m_fixture so that it is destroyed first, before the database it has open.
    std::unique_ptr<cServ> m_server;
    QList<qint32> m_ids; // customers by fixture index
    // The engine the customers were last built for; init() compares it with the engine now in use.
    bool m_onPostgres = false;

    // The two phones get the same text, the e-mail address is made from the last name and the
    // postal code from the count so far. The first customer thus has K1A 0B1 and Mary O'Brien,
    // index 1, has K1A 0B2. Parameters left out are stored as empty text.
    void add(const char *first, const char *last, const char *street = "", const char *phone = "",
             const char *card = "")
    {
        m_ids << m_server->newGuest();
        Cust c;
        c.fName(QString::fromUtf8(first));
        c.lName(QString::fromUtf8(last));
        c.Address(QString::fromUtf8(street));
        c.HomePh(QString::fromUtf8(phone));
        c.BusPhone(QString::fromUtf8(phone));
        c.Credit(QString::fromUtf8(card));
        c.Email(QStringLiteral("%1@example.com").arg(QString::fromUtf8(last)));
        c.pCode(QStringLiteral("K1A 0B%1").arg(m_ids.size()));
        m_server->cRecord(c);
    }

    void build()
    {
        // The old server must be closed before the assignment below destroys the fixture it was
        // opened from.
        m_server.reset();
        // A locale whose own letter case covers more than ASCII, as a
        // distribution's server has it.
        m_fixture = std::make_unique<HotelFixture>(QStringLiteral("C.UTF-8"));
        m_server = m_fixture->open();
        m_onPostgres = HotelFixture::onPostgres();
        m_ids.clear();
        // Tests refer to these customers by position, from 0 for John Smith to 14 for Éclair. A
        // new one belongs at the end, or the expected indexes in find_data() shift.
        add("John", "Smith", "12 Elm St", "555-1234", "4111 1111");
        add("Mary", "O'Brien", "3 Bay Rd", "555-9999", "5500");
        add("Ann", "Smyth");
        add("Zed", "100%");
        add("Eve", "x' or '1'='1");
        add("Bob", "1000");
        add("Nell", "");
        m_ids << m_server->newGuest();
        Cust bom;
        bom.lName(QStringLiteral("\uFEFFBom")); // a leading U+FEFF, kept as a character
        bom.Email(QStringLiteral("bom@example.com"));
        m_server->cRecord(bom);
        m_ids << m_server->newGuest();    // never filled in: no values at all
        // Sorts before Smith but came last: a find takes the lowest number,
        // not the first name.
        add("Al", "SMALL");
        // A prefix match reads a range of the name index; these lie inside
        // the range of 'Jo@*' (a capital follows '@') and 'Zo\U0001F600*' without
        // matching it, or at its edge.
        add("Ian", "Jo[n");
        add("Ida", "Jo@n");
        add("Uma", "Zo\U0001F601");
        add("Una", "Zo\U0001F600");
        add("Ed", "Éclair");
    }

private Q_SLOTS:
    void initTestCase_data() { HotelFixture::addEngines(); }
    // The data functions read the numbers of the first engine's customers;
    // every engine numbers them alike.
    void initTestCase() { build(); }
    // Runs before every data row, so it rebuilds only when the engine has changed. Rows of the
    // same engine share the customers, which works because the tests leave the table as it was.
    void init()
    {
        HOTEL_ENGINE_INIT();
        if (HotelFixture::onPostgres() != m_onPostgres)
            build();
    }

    void find_data()
    {
        QTest::addColumn<QString>("criterion");
        QTest::addColumn<int>("expected"); // fixture index; -1 none

        // The number is taken from m_ids, which is filled by the time this runs because
        // initTestCase() comes before the data functions.
        QTest::newRow("number") << QStringLiteral("CustNum = %1").arg(m_ids[2]) << 2;
        QTest::newRow("number, no such") << QStringLiteral("CustNum = 99999") << -1;
        QTest::newRow("number, zero fraction") << QStringLiteral("CustNum = %1.00").arg(m_ids[2]) << 2;
        // An unquoted number compared with a text column is taken as text, digit for digit: 1000
        // finds Bob 1000, while 01000 in the next row finds nobody though the two are equal as
        // numbers.
        QTest::newRow("bare number for a text column") << "LastName = 1000" << 5;
        QTest::newRow("bare number is the text as written") << "LastName = 01000" << -1;
        QTest::newRow("first name") << "FirstName = 'Mary'" << 1;
        QTest::newRow("last name") << "LastName = 'Smyth'" << 2;
        QTest::newRow("last name, other case") << "LastName = 'smith'" << 0;
        // Smith, Smyth and SMALL all match, at 0, 2 and 9; the lowest number wins.
        QTest::newRow("like, prefix") << "LastName like 'Sm*'" << 0;
        QTest::newRow("like, prefix, lower case") << "LastName like 'smy*'" << 2;
        QTest::newRow("like, keyword in capitals") << "LastName LIKE 'O''B*'" << 1;
        QTest::newRow("like, no wildcard is exact") << "LastName like 'Smi'" << -1;
        // ASCII letters fold, every other letter matches in its own case,
        // whatever the engine or its locale.
        QTest::newRow("other letters keep their case") << QStringLiteral("LastName = 'éclair'") << -1;
        QTest::newRow("ASCII beside them folds") << QStringLiteral("LastName = 'ÉCLAIR'") << 14;
        QTest::newRow("like, other letters keep their case") << QStringLiteral("LastName like 'écl*'") << -1;
        QTest::newRow("like, ASCII beside them folds") << QStringLiteral("LastName like 'ÉCL*'") << 14;
        QTest::newRow("like, percent is literal") << "LastName like '100%*'" << 3;
        // Were the underscore a wildcard for one character, this would match the name 1000 and
        // give 5.
        QTest::newRow("like, underscore is literal") << "LastName like '1_00*'" << -1;
        QTest::newRow("apostrophe doubled") << "LastName = 'O''Brien'" << 1;
        QTest::newRow("street") << "StreetAddress = '12 Elm St'" << 0;
        QTest::newRow("postal code") << "PCode = 'K1A 0B2'" << 1;
        QTest::newRow("home phone") << "HomePhone = '555-9999'" << 1;
        QTest::newRow("business phone") << "BusPhone = '555-1234'" << 0;
        QTest::newRow("email") << "Email = 'Smyth@example.com'" << 2;
        QTest::newRow("credit card") << "CreditCard = '5500'" << 1;
        QTest::newRow("column in other case") << "creditCard = '4111 1111'" << 0;
        // The equals sign may touch both the column and the value. The word like may not, as the
        // rows in refused_data() show.
        QTest::newRow("no spaces around =") << "LastName='Smyth'" << 2;
        QTest::newRow("tabs and blanks around like") << "\t LastName\tLIKE  'smy*' \n" << 2;
        QTest::newRow("number with a sign") << QStringLiteral("CustNum = +%1").arg(m_ids[2]) << 2;
        // With its quotes undoubled the value is x' or '1'='1, which is Eve's last name. In the
        // next row the same text is sought as a first name and must find nobody; run as a
        // condition it would have matched every customer.
        QTest::newRow("hostile text, quoted as sent") << "LastName = 'x'' or ''1''=''1'" << 4;
        QTest::newRow("hostile text, only a value") << "FirstName = 'x'' or ''1''=''1'" << -1;
        QTest::newRow("text that is a number") << "LastName = '1000'" << 5;
        // Nell's last name was stored as empty text, which makes her the lowest match.
        QTest::newRow("empty text") << "LastName = ''" << 6;
        // Customer 8 was never filled in and has no e-mail value at all. The others each have an
        // address, even Nell, whose address is @example.com.
        QTest::newRow("empty like finds no value too") << "Email like ''" << 8;
        QTest::newRow("leading U+FEFF is a character") << QStringLiteral("LastName = '\uFEFFSmith'") << -1;
        QTest::newRow("leading U+FEFF in like") << QStringLiteral("LastName like '\uFEFFSm*'") << -1;
        QTest::newRow("stored leading U+FEFF") << QStringLiteral("LastName = '\uFEFFBom'") << 7;
        QTest::newRow("stored leading U+FEFF, without it") << "LastName = 'Bom'" << -1;
        QTest::newRow("stored leading U+FEFF, like") << QStringLiteral("LastName like '\uFEFFBo*'") << 7;
        // Jo[n is index 10 and so has a lower number than Jo@n. If everything in the range were
        // accepted without checking the prefix itself, 10 would come back and not 11. The next row
        // works the same way, with U+1F601 at 12 ahead of the right answer at 13.
        QTest::newRow("like, prefix ending before the capitals") << "LastName like 'jo@*'" << 11;
        QTest::newRow("like, prefix ending in a pair of surrogates") << QStringLiteral("LastName like 'zo\U0001F600*'") << 13;
    }

    void find()
    {
        QFETCH(QString, criterion);
        QFETCH(int, expected);
        // The false starts a new search, so the customer left current by an earlier row has no
        // influence.
        const bool found = m_server->findGuest(criterion, false);
        QCOMPARE(found, expected >= 0);
        // A find without a match leaves no customer current, and the empty record then has number
        // 0.
        QCOMPARE(m_server->cRecord().ID(), expected >= 0 ? m_ids[expected] : 0);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("criterion");
        QTest::newRow("empty") << "";
        QTest::newRow("no value") << "LastName = ";
        QTest::newRow("unknown column") << "Nickname = 'Jo'";
        QTest::newRow("column of another table") << "ResNumber = 1";
        QTest::newRow("other operator") << "CustNum > 1";
        QTest::newRow("unclosed quote") << "LastName = 'Smith";
        QTest::newRow("lone quote inside") << "LastName = 'O'Brien'";
        QTest::newRow("injected condition") << "LastName = 'x' or '1'='1'";
        QTest::newRow("injected statement") << "LastName = 'x'; DELETE FROM Customers; --'";
        QTest::newRow("bare word") << "LastName = Smith";
        QTest::newRow("two conditions") << "CustNum = 1 and CustNum = 2";
        // Without a blank the word like cannot be told from its neighbours, so both this row and
        // the next are refused.
        QTest::newRow("like run into its value") << "LastName like'Sm*'";
        QTest::newRow("like run into the column") << "LastNamelike 'Sm*'";
        // A fraction needs digits on both sides of the point: 5. and .5 are refused here, while a
        // number followed by .00 is accepted in find_data().
        QTest::newRow("number ending in a point") << "CustNum = 5.";
        QTest::newRow("number beginning with a point") << "CustNum = .5";
    }

    void refused()
    {
        QFETCH(QString, criterion);
        // Puts a known customer in place first. A search that ran and found nothing would have
        // cleared it, so still seeing Smyth afterwards shows that the criterion was turned down
        // before any search.
        QVERIFY(m_server->findGuest(QStringLiteral("LastName = 'Smyth'"), false));
        QVERIFY_THROWS_EXCEPTION(DbError, m_server->findGuest(criterion, false));
        // Nothing ran: the current customer and the table are as they were.
        QCOMPARE(m_server->cRecord().lName(), QStringLiteral("Smyth"));
        QCOMPARE(SqlPeek(m_fixture->location()).value(QStringLiteral("SELECT COUNT(*) FROM Customers")).toInt(),
                 m_ids.size());
    }

    void badValueRefusedSayingWhy_data()
    {
        QTest::addColumn<QString>("criterion");
        QTest::addColumn<QString>("why");
        QTest::newRow("lone high surrogate") << QStringLiteral("LastName = '") + QChar(0xD800) + u'\'' << "U+D800, half of a surrogate pair";
        QTest::newRow("lone low surrogate in like") << QStringLiteral("LastName like 'a") + QChar(0xDC00) + QStringLiteral("*'") << "U+DC00, half";
        QTest::newRow("U+FFFE") << QStringLiteral("LastName = '\uFFFESmith'") << "U+FFFE, which is not a character";
        QTest::newRow("NUL, equal") << QStringLiteral("LastName = 'ab") + QChar(0) + QStringLiteral("zz'") << "NUL";
        QTest::newRow("NUL, like") << QStringLiteral("LastName like 'ab") + QChar(0) + QStringLiteral("*'") << "NUL";
        // Refused alike on every engine, rather than rounded by one, compared
        // as text by another and failing on a third.
        QTest::newRow("number column, fraction") << "CustNum = 1.5" << "CustNum is a whole number, and 1.5 is not one";
        QTest::newRow("number column, quoted") << "CustNum = '2'" << "CustNum is a number; write it without quotes";
        QTest::newRow("number column, empty text") << "CustNum = ''" << "CustNum is a number; write it without quotes";
        QTest::newRow("number column, past any number") << "CustNum = 99999999999999999999"
                                                         << "too large a number for CustNum";
        // The text is 100000 asterisks. The last is the wildcard and the rest are literal, hence
        // 99999 in the message.
        QTest::newRow("like, longer than any name")
            << QStringLiteral("LastName like '%1'").arg(QString(100000, u'*'))
            << "a last name holds at most 50 characters, and this text has 99999";
        // One character over the limit, to pin down where it lies.
        QTest::newRow("equal, longer than any address")
            << QStringLiteral("Email = '%1'").arg(QString(101, u'a'))
            << "an e-mail address holds at most 100 characters, and this text has 101";
    }

    void badValueRefusedSayingWhy()
    {
        QFETCH(QString, criterion);
        QFETCH(QString, why);
        try {
            m_server->findGuest(criterion, false);
            QFAIL("a value no customer can hold was searched for");
        } catch (const DbError &e) {
            // The message has to name the fault in the value, not complain that a column was
            // expected, and stay short even when the criterion itself is 100000 characters long.
            QVERIFY2(e.message().contains(why), qPrintable(e.message()));
            QVERIFY2(!e.message().contains(QLatin1String("expected a column")), qPrintable(e.message()));
            QVERIFY2(e.message().size() < 300, "the message repeats all of a long criterion");
        }
    }

    // Steps through indexes 0, 2 and 9, in order of number and not of name: SMALL sorts first but
    // comes last.
    void continueStepsThroughMatches()
    {
        const QString smiths = QStringLiteral("LastName like 'Sm*'");
        QVERIFY(m_server->findGuest(smiths, false));
        QCOMPARE(m_server->cRecord().ID(), m_ids[0]);
        QVERIFY(m_server->findGuest(smiths, true));
        QCOMPARE(m_server->cRecord().ID(), m_ids[2]);
        QVERIFY(m_server->findGuest(smiths, true));
        QCOMPARE(m_server->cRecord().ID(), m_ids[9]);
        // Running off the end also clears the current customer. The continue after that must not
        // begin again at Smith.
        QVERIFY(!m_server->findGuest(smiths, true));
        QCOMPARE(m_server->cRecord(), Cust());
        // Past the end, continuing again is simply false.
        QVERIFY(!m_server->findGuest(smiths, true));
    }

    // A prefix few customers have, behind thousands of others: found as a
    // common one is, whichever way the engine looks for it.
    void rarePrefixBehindManyCustomers()
    {
        // Uses a hotel of its own, so the thousands of extra rows do not disturb the shared
        // customers or their numbers.
        HotelFixture f;
        auto s = f.open();
        // Adds 2500 customers named Filler in one statement, directly in the database and before
        // any is made through the server.
        SqlPeek(f.location())
            .exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2500) "
                                 "INSERT INTO Customers (LastName) SELECT 'Filler' FROM n"));
        const auto named = [&s](const char *last) {
            const qint32 id = s->newGuest();
            Cust c;
            c.lName(QString::fromLatin1(last));
            s->cRecord(c);
            return id;
        };
        // The order of creation gives Zygmunt the lower number, so the find must return it before
        // ZYLA. Zz shares only the first letter and must not match.
        const qint32 first = named("Zygmunt"), second = named("ZYLA");
        named("Zz");
        const QString rare = QStringLiteral("LastName like 'zy*'");
        QVERIFY(s->findGuest(rare, false));
        QCOMPARE(s->cRecord().ID(), first);
        QVERIFY(s->findGuest(rare, true));
        QCOMPARE(s->cRecord().ID(), second);
        QVERIFY(!s->findGuest(rare, true));
        QVERIFY(!s->findGuest(QStringLiteral("LastName like 'Qx*'"), false));
        QVERIFY(s->findGuest(QStringLiteral("LastName like 'Fil*'"), false));
        // The fillers were stored before Zygmunt, so the common prefix must lead to a lower number
        // than first.
        QVERIFY(s->cRecord().ID() < first);
    }
};

QTEST_GUILESS_MAIN(TestCriterion)
#include "tst_criterion.moc"
