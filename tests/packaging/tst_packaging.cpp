#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;

// The package lintian passes without a hardening note, and that names what
// the programs need at run time beyond the libraries they link.
class TestPackaging : public QObject
{
    Q_OBJECT

    static QString readelf(const QStringList &arguments)
    {
        QProcess p;
        p.start(u"readelf"_s, arguments);
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            qFatal("readelf (binutils) did not run");
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    }

    static QString cpackValue(const QString &name)
    {
        QFile f(QStringLiteral(OSTREL_CPACK_CONFIG));
        if (!f.open(QIODevice::ReadOnly))
            qFatal("no %s", OSTREL_CPACK_CONFIG);
        const QRegularExpression line(u"^set\\(%1 \"([^\"]*)\"\\)$"_s.arg(name), QRegularExpression::MultilineOption);
        return line.match(QString::fromUtf8(f.readAll())).captured(1);
    }

private Q_SLOTS:
    void binariesAreHardened_data()
    {
        QTest::addColumn<QString>("binary");
        for (const QString &b : QStringLiteral(OSTREL_BINARIES).split(u'|'))
            QTest::newRow(qPrintable(b.section(u'/', -1))) << b;
    }

    // Bound at start, with the relocations read-only after (relro, bind-now),
    // and placed anywhere in memory (PIE, or a shared library).
    void binariesAreHardened()
    {
        QFETCH(QString, binary);
        const QString dynamic = readelf({u"-dW"_s, binary});
        QVERIFY2(dynamic.contains(u"BIND_NOW"_s) || dynamic.contains(QRegularExpression(u"FLAGS_1.*\\bNOW\\b"_s)),
                 "not bound now");
        QVERIFY2(readelf({u"-lW"_s, binary}).contains(u"GNU_RELRO"_s), "no read-only relocations");
        const QString header = readelf({u"-hW"_s, binary});
        QVERIFY2(header.contains(u"DYN ("_s), "not position independent");
    }

    void packageRelations()
    {
        const QStringList depends = cpackValue(u"CPACK_DEBIAN_PACKAGE_DEPENDS"_s).split(u", "_s);
        // The reports are set in Liberation fonts, the desk reads SQLite
        // files and shows an SVG icon.
        for (const QString &p : {u"fonts-liberation"_s, u"libqt6sql6-sqlite"_s, u"libqt6svg6"_s})
            QVERIFY2(depends.contains(p), qPrintable(p));
        // A hotel kept in PostgreSQL needs Qt's driver for it.
        QCOMPARE(cpackValue(u"CPACK_DEBIAN_PACKAGE_SUGGESTS"_s), u"libqt6sql6-psql"_s);
    }
};

QTEST_GUILESS_MAIN(TestPackaging)
#include "tst_packaging.moc"
