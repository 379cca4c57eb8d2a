// Offline work on preset files: show, set, diff, curve.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <memory>

#include "CliRun.h"
#include "cli/KeyOutput.h"
#include "files/PresetFile.h"
#include "sim/VirtualDevice.h"

namespace korvo::cli {
namespace {

using testing::Lines;
using testing::RunCli;

// Every test starts with two preset files in a temporary folder of its own: factory.qv from a
// fresh model and demo.qv from the demo image of a virtual device. Commands then work on these
// files by path, and tests check the printed text, the JSON or the bytes on disk.
class PresetCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        auto factory = std::make_unique<model::ParamModel>();
        ASSERT_EQ(files::WritePreset(Path("factory.qv").toStdString(), *factory),
                  files::PresetStatus::Ok);
        sim::VirtualDevice device;
        device.LoadDemoImage();
        ASSERT_EQ(files::WritePreset(Path("demo.qv").toStdString(), device.Image()),
                  files::PresetStatus::Ok);
    }

    QString Path(const QString& name) const { return dir.filePath(name); }
    // A file that cannot be opened reads as empty, so comparing two results proves something only
    // when the file is known to exist.
    QByteArray Bytes(const QString& name) const {
        QFile file(Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The JSON holds raw values for numbers, not the text that set takes without --raw.
    QJsonObject ShowJson(const QString& name) {
        const auto shown = RunCli({"preset", "show", Path(name), "--json"});
        EXPECT_EQ(shown.status, 0) << shown.err.toStdString();
        return QJsonDocument::fromJson(shown.out.toUtf8()).object();
    }

    QTemporaryDir dir;
};

TEST_F(PresetCommandsTest, SetThenShowReflectsTheChange) {
    const auto set = RunCli({"preset", "set", Path("factory.qv"), "input.2.eq.3.gain=-4.5",
                             "output.7.mix.17.route=OFF", "automix.master=-10",
                             "system.aec.3=REMOTE", "system.program.0.name=Room 2"});
    ASSERT_EQ(set.status, 0) << set.err.toStdString();
    EXPECT_EQ(Lines(set.out).first(), "input.2.eq.3.gain=-4.5");
    const QJsonObject json = ShowJson("factory.qv");
    // The raw value is (-4.5 + 20) * 10 = 155; for the automix master below it is (-10 + 72) * 10
    // = 620.
    EXPECT_EQ(json["input.2.eq.3.gain"].toInt(), 155);
    EXPECT_EQ(json["output.7.mix.17.route"].toInt(), 0);
    EXPECT_EQ(json["output.7.mix.17.level"].toInt(), 15);  // the level bits stay
    EXPECT_EQ(json["automix.master"].toInt(), 620);
    EXPECT_EQ(json["system.aec.3"].toInt(), 2);
    EXPECT_EQ(json["system.program.0.name"].toString(), "Room 2");
    // Show must print each preset key once and no others, changed or not.
    EXPECT_EQ(json.size(), static_cast<qsizetype>(PresetKeys().size()));
    EXPECT_EQ(Bytes("factory.qv").size(), files::preset::kFileSize);
}

TEST_F(PresetCommandsTest, DiffListsExactlyTheChangedKeys) {
    ASSERT_TRUE(QFile::copy(Path("demo.qv"), Path("edited.qv")));
    // The shelf moves band 5 to 2000 Hz: its frequency changes too.
    ASSERT_EQ(RunCli({"preset", "set", Path("edited.qv"), "input.4.gain=-10",
                      "input.4.eq.5.freq=5000", "input.4.eq.5.type=Lo_Shf", "output.16.name=SUB"})
                  .status,
              0);
    // Differences are a normal result, so the status is 0; identical files print nothing.
    const auto diff = RunCli({"preset", "diff", Path("demo.qv"), Path("edited.qv")});
    ASSERT_EQ(diff.status, 0) << diff.err.toStdString();
    const QStringList expected = {"input.4.gain: 12 -> -10", "input.4.eq.5.freq: 389 -> 2000",
                                  "input.4.eq.5.type: PEQ -> Lo_Shf",
                                  "output.16.name: SPARE2 -> SUB"};
    EXPECT_EQ(Lines(diff.out), expected);
    EXPECT_TRUE(RunCli({"preset", "diff", Path("demo.qv"), Path("demo.qv")}).out.isEmpty());
}

// What show --json prints, preset set --raw takes back: a factory file becomes the demo file.
TEST_F(PresetCommandsTest, RawValuesOfShowRebuildTheFile) {
    const QJsonObject demo = ShowJson("demo.qv");
    QStringList args = {"preset", "set", "--raw", Path("factory.qv")};
    // QJsonObject iterates in sorted key order, so the slope and frequency of a band arrive before
    // its type. The rebuild must still end at the same values.
    for (auto it = demo.begin(); it != demo.end(); ++it) {
        args << it.key() + u'=' +
                    (it.value().isString() ? it.value().toString()
                                           : QString::number(it.value().toInt()));
    }
    const auto set = RunCli(args);
    ASSERT_EQ(set.status, 0) << set.err.toStdString();
    // Equal bytes show that the preset keys reach everything in which the two files differ.
    EXPECT_EQ(Bytes("factory.qv"), Bytes("demo.qv"));
}

TEST_F(PresetCommandsTest, CurveIsTheSummedResponseOfTheFilterModel) {
    ASSERT_EQ(RunCli({"preset", "set", Path("factory.qv"), "output.2.eq.5.gain=6",
                      "output.2.hpf.freq=100", "output.2.hpf.type=BTWorth"})
                  .status,
              0);
    const auto curve = RunCli({"preset", "curve", Path("factory.qv"), "output.2", "--json"});
    ASSERT_EQ(curve.status, 0) << curve.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(curve.out.toUtf8()).object();
    const auto hz = json["frequencies"].toArray();
    const auto db = json["db"].toArray();
    // Both sizes are asserted because the loop below indexes the two arrays by grid point.
    ASSERT_EQ(hz.size(), dsp::kGridPoints);
    ASSERT_EQ(db.size(), dsp::kGridPoints);

    auto model = std::make_unique<model::ParamModel>();
    ASSERT_EQ(files::ReadPreset(Path("factory.qv").toStdString(), *model), files::PresetStatus::Ok);
    // Filter sets count from 0, so output.2 is index 1.
    auto& filters = model->FilterSet(model::Side::Output, 1);
    filters.SumCurve();
    double peak = -100.0;
    for (qsizetype i = 0; i < dsp::kGridPoints; ++i) {
        EXPECT_NEAR(hz[i].toDouble(), dsp::kGridFrequencies[static_cast<std::size_t>(i)], 1e-9);
        // The tolerance leaves room for values rounded to three decimals, which can be off by
        // 0.0005.
        EXPECT_NEAR(db[i].toDouble(), filters.SumDb()[static_cast<std::size_t>(i)], 0.0006) << i;
        peak = std::max(peak, db[i].toDouble());
    }
    EXPECT_NEAR(peak, 6.0, 0.3);         // band 5 at 389 Hz, +6 dB
    EXPECT_LT(db[0].toDouble(), -20.0);  // the 100 Hz high-pass at 20 Hz
    const auto text = RunCli({"preset", "curve", Path("factory.qv"), "input.16"});
    ASSERT_EQ(text.status, 0);
    EXPECT_EQ(Lines(text.out).size(), dsp::kGridPoints);
    EXPECT_EQ(Lines(text.out).first(), "19.71\t0.000");  // a factory input is flat
}

TEST_F(PresetCommandsTest, FileErrorsUseTheWindowsMessages) {
    const auto missing = RunCli({"preset", "show", Path("nothing.qv")});
    // File failures end with 1; status 2 is kept for wrong usage and refused edits.
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.contains("File read Error")) << missing.err.toStdString();

    QByteArray wrongVersion = Bytes("demo.qv");
    wrongVersion[4] = '1';  // "1.01"
    QFile file(Path("wrong.qv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(wrongVersion);
    file.close();
    // The edit itself is valid, so the failure comes from reading the file. It must happen before
    // anything is written, which the last check confirms by comparing the bytes.
    const auto wrong =
        RunCli({"--lang", "zh", "preset", "set", Path("wrong.qv"), "input.1.gain=0"});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("音乐文件读错误"))) << wrong.err.toStdString();
    EXPECT_EQ(Bytes("wrong.qv"), wrongVersion);
}

// Every failed read has the window's heading, then the file and the cause, sizes as they are.
TEST_F(PresetCommandsTest, ReadFailuresNameTheFileAndTheCause) {
    QFile big(Path("big.qv"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(100 * 1024 * 1024));  // sparse: takes no room
    big.close();
    QFile empty(Path("empty.qv"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // The last path is a Linux proc file that reports size 0 but has content. The reader therefore
    // has to count what it reads and stop past the limit, which is why the message says "more
    // than" instead of giving a size.
    const std::pair<QString, QString> cases[] = {
        {Path("big.qv"), "too long (104857600 bytes)"},
        {Path("empty.qv"), "too short (0 bytes)"},
        {Path("nothing.qv"), "cannot open (No such file or directory)"},
        {dir.path(), "not a regular file"},
        {"/proc/self/smaps", "too long (more than 18292 bytes)"},  // no size from the system
    };
    for (const auto& [path, cause] : cases) {
        const auto result = RunCli({"preset", "show", path});
        EXPECT_EQ(result.status, 1) << path.toStdString();
        // The whole error text is compared, so an extra line or a missing path also fails.
        EXPECT_EQ(result.err, "korvoctl: MusicFile read Error: " + path + ": " + cause + "\n");
    }
}

TEST_F(PresetCommandsTest, RefusedEditsLeaveTheFileAsItWas) {
    const QByteArray before = Bytes("demo.qv");
    // Three of the edits name keys that presets do not hold. In the other, -6 is fine but 40 is
    // above the 12 dB limit, so the good edit must not reach the file either: all edits are
    // checked before the file is written.
    for (const QStringList& edit : {QStringList{"link.input.1=2"}, QStringList{"system.mute=ON"},
                                    QStringList{"input.1.gain=-6", "input.1.gain=40"},
                                    QStringList{"system.program.2.name=X"}}) {
        const auto refused = RunCli(QStringList{"preset", "set", Path("demo.qv")} + edit);
        EXPECT_EQ(refused.status, 2) << edit.join(' ').toStdString();
        EXPECT_EQ(Lines(refused.err).size(), 1);
    }
    EXPECT_EQ(Bytes("demo.qv"), before);
}

}  // namespace
}  // namespace korvo::cli
