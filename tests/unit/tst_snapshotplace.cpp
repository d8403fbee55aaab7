// A window's own snapshot folder: fresh, closed to others, made again when a clean-up takes it, and
// never removed once what stands at its path is no longer the folder that was made.
#include "TestSupport.h"
#include "thumbnails/SnapshotPlace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using quorin::SnapshotPlace;

class TestSnapshotPlace final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void freshPrivateFolderPerPlace()
    {
        QTemporaryDir parent;
        SnapshotPlace first;
        SnapshotPlace second;
        const QString a = first.path(parent.path());
        const QString b = second.path(parent.path());
        QVERIFY(!a.isEmpty());
        QVERIFY(a != b);
        QCOMPARE(first.path(parent.path()), a); // kept while it holds
        QCOMPARE(QFileInfo(a).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther),
            QFileDevice::Permissions());
    }

    void madeAgainAfterACleanUp()
    {
        QTemporaryDir parent;
        SnapshotPlace place;
        const QString made = place.path(parent.path());
        QVERIFY(QDir(made).removeRecursively());
        const QString again = place.path(parent.path());
        QVERIFY(!again.isEmpty());
        QVERIFY(QFileInfo(again).isDir());
    }

    void aFolderSwappedInIsLeftAlone()
    {
        // Someone put a folder of their own, with a file of the user's in it, where the place was:
        // neither a new path nor the end of the place removes it.
        QTemporaryDir parent;
        QString made;
        {
            SnapshotPlace place;
            made = place.path(parent.path());
            QVERIFY(QDir(made).removeRecursively());
            QVERIFY(QDir().mkdir(made));
            QFile precious(made + QStringLiteral("/precious"));
            QVERIFY(precious.open(QIODevice::WriteOnly));
        }
        QVERIFY(QFile::exists(made + QStringLiteral("/precious")));
    }

    void nowhereSafeGivesNoPath()
    {
        SnapshotPlace place;
        QCOMPARE(place.path(QStringLiteral("/nonexistent/quorin-test")), QString());
    }

    void abandonedPlacesAreRemovedButNotThroughLinks()
    {
        QTemporaryDir parent;
        QTemporaryDir elsewhere;
        QVERIFY(QDir().mkdir(parent.filePath(QStringLiteral("quorin-snapshots-old")), QFile::ReadOwner
            | QFile::WriteOwner | QFile::ExeOwner));
        QFile kept(elsewhere.filePath(QStringLiteral("kept")));
        QVERIFY(kept.open(QIODevice::WriteOnly));
        QVERIFY(QFile::link(elsewhere.path(), parent.filePath(QStringLiteral("quorin-snapshots-link"))));
        SnapshotPlace::removeAbandoned(parent.path());
        QVERIFY(!QFileInfo::exists(parent.filePath(QStringLiteral("quorin-snapshots-old"))));
        QVERIFY(QFile::exists(elsewhere.filePath(QStringLiteral("kept"))));
    }
};

QUORIN_TEST_MAIN(TestSnapshotPlace)
#include "tst_snapshotplace.moc"
