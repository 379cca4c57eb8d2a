// korvod's HTTP API against the virtual processor over real sockets: access, values acknowledged
// before the answer, the lists of a failed set, bad input refused with nothing sent, requests of
// several clients, programs.
#include <QJsonArray>
#include <QSignalSpy>

#include "model/FieldEdits.h"

#include "model/ByteOrder.h"
#include "model/Layout.h"
#include "server/ServerFixture.h"

namespace korvo::testing {
namespace {

using ServiceTest = ServerFixture;

// Reads the raw gain from the device's image, not from the session's copy. Outputs count from 1
// here and from 0 in the image. The raw number is the shown gain plus 36 in these tests: -6 is 30,
// -20 is 16.
int OutputGain(const sim::VirtualDevice& device, int output) {
    return model::ReadU16(device.Image().Output(output - 1), model::out::kGain);
}

// The key has to be one that FindKey knows, because the result is dereferenced at once.
int Held(const sim::VirtualDevice& device, const char* key) {
    return model::ReadField(device.Image(), *model::FindKey(key)).raw;
}

// A missing value or one that is not an array gives an empty list.
QStringList Strings(const QJsonValue& value) {
    QStringList list;
    for (const QJsonValue& v : value.toArray()) {
        list << v.toString();
    }
    return list;
}

TEST_F(ServiceTest, EveryApiRequestNeedsItsTokenAndThePanelTokenOnlyItsRights) {
    struct Case {
        QByteArray method, path, body, token;
        int status;
    };
    // 401 stands for a missing or wrong token, 403 for a valid panel token used outside its
    // rights. The 63-character case makes sure that a mere prefix of the token is not accepted. No
    // request expected to succeed is a write, so the count of change frames must stay the same.
    const Case cases[] = {
        {"GET", "/api/v1/status", {}, {}, 401},
        {"GET", "/api/v1/status", {}, QByteArray(64, 'x'), 401},
        {"GET", "/api/v1/status", {}, kFullToken.left(63), 401},
        {"PUT", "/api/v1/values", R"({"output.1.gain":"0"})", {}, 401},
        {"GET", "/api/v1/status", {}, kPanelToken, 200},
        {"GET", "/api/v1/values?keys=output.1.gain,system.mute", {}, kPanelToken, 200},
        {"GET", "/api/v1/values?keys=input.1.eq.1.gain", {}, kPanelToken, 403},
        {"GET", "/api/v1/values?keys=output.3.gain", {}, kPanelToken, 403},
        {"PUT", "/api/v1/values", R"({"input.1.eq.1.gain":"3"})", kPanelToken, 403},
        {"PUT", "/api/v1/values", R"({"output.3.gain":"0"})", kPanelToken, 403},
        {"POST", "/api/v1/programs/2/store", R"({"name":"X"})", kPanelToken, 403},
        {"GET", "/api/v1/values?keys=input.1.eq.1.gain", {}, kFullToken, 200},
    };
    const int before = ChangeFrames();
    for (const Case& c : cases) {
        const auto [status, body] = Call(c.method, c.path, c.body, c.token);
        EXPECT_EQ(status, c.status) << c.method.constData() << ' ' << c.path.constData();
        if (status >= 400) {
            EXPECT_FALSE(body.value(QStringLiteral("error")).toString().isEmpty());
        }
    }
    // Gives a frame sent by mistake time to reach the device before the count is compared.
    Spin(50);
    EXPECT_EQ(ChangeFrames(), before) << "a refused request sent something";
}

// The 200 arrives only once the device holds every value.
TEST_F(ServiceTest, ASetIsAnsweredOnceTheDeviceHoldsIt) {
    // Start is used instead of Call so that the device can be examined in the same check that
    // first sees the complete answer. Looking later would also pass if the answer came before the
    // writes.
    const auto call = Start("PUT", "/api/v1/values",
                            R"({"output.1.gain":"-6","output.2.on":"OFF","input.3.hpf.freq":"100"})",
                            kFullToken);
    bool heldAtAnswer = false;
    ASSERT_TRUE(WaitUntil([&] {
        if (call->Done()) {
            heldAtAnswer = OutputGain(device, 1) == 30 &&
                           device.Image().Output(1)[model::out::kOn] == 0 &&
                           Held(device, "input.3.hpf.freq") == 100;
            return true;
        }
        return false;
    }));
    EXPECT_EQ(call->Status(), 200);
    EXPECT_TRUE(heldAtAnswer);
    // The keys come back sorted, not in the order of the request, which named the input last.
    EXPECT_EQ(Strings(call->Json().value(QStringLiteral("applied"))),
              (QStringList{"input.3.hpf.freq", "output.1.gain", "output.2.on"}));
    // With raw=1 the values are the stored numbers, so -6 reads as 30 and OFF as 0.
    const auto [status, values] = Call("GET", "/api/v1/values?keys=output.1.gain,output.2.on&raw=1");
    EXPECT_EQ(values.value(QStringLiteral("output.1.gain")).toInt(), 30);
    EXPECT_EQ(values.value(QStringLiteral("output.2.on")).toInt(), 0);
}

TEST_F(ServiceTest, ARefusalIsA502ThatNamesWhatWasAndWasNotApplied) {
    device.RefuseNext(protocol::code::kWrite);
    const auto [status, body] =
        Call("PUT", "/api/v1/values", R"({"output.1.gain":"-6","output.2.gain":"-7"})");
    EXPECT_EQ(status, 502);
    const QStringList applied = Strings(body.value(QStringLiteral("applied")));
    const QStringList notApplied = Strings(body.value(QStringLiteral("not_applied")));
    // Only the counts are checked, since the test does not depend on which of the two values the
    // refused write carried.
    EXPECT_EQ(applied.size() + notApplied.size(), 2);
    EXPECT_EQ(notApplied.size(), 1);
    // A refusal is a definite answer, so nothing is left in doubt.
    EXPECT_TRUE(body.value(QStringLiteral("not_confirmed")).toArray().isEmpty());
    EXPECT_TRUE(body.value(QStringLiteral("error")).toString().contains(QStringLiteral("refused")));
}

TEST_F(ServiceTest, ALinkLostWithAFrameOnTheWireLeavesItNotConfirmed) {
    // The device goes silent at the value's write, not before: a level poll left unanswered by a
    // device silent from the start would end the link before the write went out.
    bool writeArrived = false;
    QObject::connect(&sim, &sim::SimServer::FrameHandled, &sim, [&](int code) {
        if (code == protocol::code::kWrite) {
            device.SetSilent(true);
            writeArrived = true;
        }
    });
    const auto call = Start("PUT", "/api/v1/values", R"({"output.1.gain":"-6"})");
    ASSERT_TRUE(WaitUntil([&] { return writeArrived; }));
    // The link is cut only after the write has reached the device. Cut earlier, the value might
    // never have been sent, which is a different case.
    sim.DropClients();
    ASSERT_TRUE(WaitUntil([&] { return call->Done(); }));
    EXPECT_EQ(call->Status(), 502);
    // The write went out but no answer came back, so korvod cannot tell whether the device holds
    // the value and lists it apart from the applied ones.
    EXPECT_EQ(Strings(call->Json().value(QStringLiteral("not_confirmed"))), QStringList{"output.1.gain"});
}

TEST_F(ServiceTest, BadInputIsRefusedWithNothingSent) {
    struct Case {
        const char* what;
        QByteArray body;
        int status;
    };
    // A request is taken whole or not at all: in the case with one bad value the good -6 must not
    // be sent either. The gain -6.5 is refused because the stored number is whole: -6 is 30 and
    // -10 is 26, one step per unit, which leaves nothing for a half.
    const Case cases[] = {
        {"unknown key", R"({"output.1.loudness":"1"})", 400},
        {"value out of range", R"({"output.1.gain":"40"})", 400},
        {"not a number", R"({"output.1.gain":"loud"})", 400},
        {"read-only key", R"({"system.program.3.name":"X"})", 400},
        {"stored otherwise than asked", R"({"output.1.gain":"-6.5"})", 400},
        {"one bad value among good ones", R"({"output.1.gain":"-6","output.2.gain":"99"})", 400},
        {"malformed JSON", R"({"output.1.gain":)", 400},
        {"not an object", R"(["output.1.gain"])", 400},
        {"a name as a number", R"({"output.1.name":5})", 400},
        {"1 MB body", QByteArray(1 << 20, ' '), 413},
    };
    const int before = ChangeFrames();
    for (const Case& c : cases) {
        const auto [status, body] = Call("PUT", "/api/v1/values", c.body);
        EXPECT_EQ(status, c.status) << c.what;
        EXPECT_FALSE(body.value(QStringLiteral("error")).toString().isEmpty()) << c.what;
    }
    Spin(100);
    EXPECT_EQ(ChangeFrames(), before);
    // Output(1) counts from 0 and is output 2, the one the mixed case tried to set to 99. Equal
    // gains show that the refused value did not stay in the session's copy.
    EXPECT_EQ(OutputGain(device, 2), model::ReadU16(session.Model().Output(1), model::out::kGain));
}

TEST_F(ServiceTest, ALockedPanelIs423AndSendsNothing) {
    // The lock is set on the device alone, so the session learns of it only by reading the device
    // again. The spy is created before the link is dropped so that the signal cannot be missed.
    device.SetPanelLocked(true);
    QSignalSpy resynced(&session, &session::Session::Resynced);
    sim.DropClients();  // the link comes back and reads the device's system block again
    ASSERT_TRUE(WaitUntil([&] { return resynced.count() > 0; }));
    // Without this check, a session that had not yet seen the lock would make the test fail for a
    // misleading reason.
    ASSERT_NE(session.Model().System()[model::sys::kPanelLock], 0);
    const int before = ChangeFrames();
    EXPECT_EQ(Call("PUT", "/api/v1/values", R"({"output.1.gain":"-6"})").first, 423);
    EXPECT_EQ(ChangeFrames(), before);
}

TEST_F(ServiceTest, TwoClientsSettingDifferentKeysAtOnceBothLand) {
    // Both requests are started before either is waited for, so they are open at the same time,
    // one with each token.
    const auto first = Start("PUT", "/api/v1/values", R"({"output.1.gain":"-10"})");
    const auto second = Start("PUT", "/api/v1/values", R"({"output.2.gain":"-20","system.mute":"ON"})",
                              kPanelToken);
    ASSERT_TRUE(WaitUntil([&] { return first->Done() && second->Done(); }));
    EXPECT_EQ(first->Status(), 200);
    EXPECT_EQ(second->Status(), 200);
    // The gains are -10 + 36 = 26 and -20 + 36 = 16. Mute is stored the other way round, as a
    // global output switch, so ON leaves 0.
    EXPECT_EQ(OutputGain(device, 1), 26);
    EXPECT_EQ(OutputGain(device, 2), 16);
    EXPECT_EQ(device.Image().System()[model::sys::kGlobalOutput], 0);
}

TEST_F(ServiceTest, RecallReadsTheProgramAndStoreWritesItsName) {
    // The panel token may recall a program, though a store with it is answered 403.
    const auto [recalled, program] = Call("POST", "/api/v1/programs/3/recall", {}, kPanelToken);
    EXPECT_EQ(recalled, 200);
    EXPECT_EQ(program.value(QStringLiteral("program")).toInt(), 3);
    EXPECT_EQ(session.Model().ProgramNumber(), 3);
    EXPECT_EQ(program.value(QStringLiteral("name")).toString(),
              QString::fromStdString(device.Image().ProgramName(3)).trimmed());

    const auto [stored, name] = Call("POST", "/api/v1/programs/5/store", R"({"name":"Lecture"})");
    EXPECT_EQ(stored, 200);
    EXPECT_EQ(name.value(QStringLiteral("name")).toString(), QStringLiteral("Lecture"));
    // Exactly one store frame shows that the program was not stored twice for one request.
    EXPECT_EQ(device.ReceivedFrames(protocol::code::kStoreProgram, 0).size(), 1U);
    // Only the first seven characters are compared, the length of "Lecture", so padding after the
    // name does not matter.
    EXPECT_EQ(QString::fromStdString(device.Image().ProgramName(5)).left(7), QStringLiteral("Lecture"));

    // Bad requests: a program number out of range and a name of 11 characters.
    EXPECT_EQ(Call("POST", "/api/v1/programs/13/recall").first, 400);
    EXPECT_EQ(Call("POST", "/api/v1/programs/2/store", R"({"name":"TooLongName"})").first, 400);
    // A recall has to read the program's image from the device, so a refused read makes the whole
    // recall fail with 502.
    device.RefuseNext(protocol::code::kReadImage);
    EXPECT_EQ(Call("POST", "/api/v1/programs/4/recall").first, 502);
}

}  // namespace
}  // namespace korvo::testing
