// The machine-interface record parser under random damage: real gdb records, cut, with bytes
// flipped, quotes, brackets and backslashes thrown in, parsed under the address and undefined-
// behaviour sanitizers. Every line must come back as a record or as Invalid with a reason; a
// crash or a sanitizer report is a failure. Prints the parse rate beside the rate of copying
// the same lines (the reference, measured in the same run).
// Run: timeout 300 ./fuzz_mirecord [rounds]

#include "MiRecord.h"

#include <QByteArrayList>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cstdio>

namespace {

const QByteArrayList Seeds = {
    "^done,bkpt={number=\"1\",type=\"breakpoint\",disp=\"keep\",enabled=\"y\",addr=\"0x0804900a\",file=\"p32.asm\","
    "fullname=\"/tmp/g25/p32.asm\",line=\"10\",thread-groups=[\"i1\"],times=\"0\",original-location=\"p32.asm:10\"}",
    "*stopped,reason=\"signal-received\",signal-name=\"SIGSEGV\",signal-meaning=\"Segmentation fault\",frame={addr="
    "\"0x000000000040101b\",func=\"_start\",args=[],file=\"p64.asm\",fullname=\"/tmp/g25/p64.asm\",line=\"14\","
    "arch=\"i386:x86-64\"},thread-id=\"1\",stopped-threads=\"all\",core=\"1\"",
    "^done,asm_insns=[src_and_asm_line={line=\"12\",file=\"p32.asm\",fullname=\"/tmp/g25/p32.asm\",line_asm_insn=["
    "{address=\"0x0804900d\",func-name=\"_start\",offset=\"13\",opcodes=\"e8 29 00 00 00\",inst=\"call   0x804903b "
    "<twice>\"}]}]",
    "^done,register-values=[{number=\"0\",value=\"0x1\"},{number=\"63\",value=\"{0x0, 0x0}\"}]",
    "~\"10\\t    add eax, ebx\\n\"",
    "~\"caf\\303\\251\\n\"",
    "12^error,msg=\"No symbol \\\"nosuch\\\" in current context.\"",
    "=thread-group-exited,id=\"i1\",exit-code=\"0\"",
    "^done,memory=[{begin=\"0xffffd8d0\",offset=\"0x00000000\",end=\"0xffffd8e0\",contents=\"010000006fdaffff\"}]",
    "(gdb) ",
};

QByteArray Damage(QByteArray line, QRandomGenerator& random)
{
    static const char inserts[] = "\"\\{}[],=~^*0";
    const int edits = 1 + int(random.bounded(4));
    for (int i = 0; i < edits && !line.isEmpty(); ++i) {
        const qsizetype at = random.bounded(line.size());
        switch (random.bounded(4)) {
        case 0: line[at] = char(random.bounded(256)); break;
        case 1: line.truncate(at); break;
        case 2: line.insert(at, inserts[random.bounded(int(sizeof inserts - 1))]); break;
        default: line.remove(at, 1); break;
        }
    }
    return line;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 200000;
    QRandomGenerator random(25);
    QByteArrayList lines;
    lines.reserve(rounds);
    for (int i = 0; i < rounds; ++i)
        lines.append(Damage(Seeds[i % Seeds.size()], random));

    QElapsedTimer clock;
    clock.start();
    qint64 invalid = 0;
    for (const QByteArray& line : lines) {
        const TMiRecord record = ParseMiRecord(line);
        if (record.Type == TMiRecord::Kind::Invalid) {
            ++invalid;
            if (record.Text.isEmpty()) {
                std::fprintf(stderr, "invalid line without a reason: %s\n", line.constData());
                return 1;
            }
        }
    }
    const double parseMs = double(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    qint64 bytes = 0;
    for (const QByteArray& line : lines) {
        const QByteArray copy(line.constData(), line.size());
        bytes += copy.size();
    }
    const double copyMs = double(clock.nsecsElapsed()) / 1e6;
    std::printf("fuzz_mirecord: %d damaged records parsed, %lld invalid, none crashed\n", rounds, invalid);
    std::printf("parse %.1f ms, copy (reference) %.1f ms, ratio %.1fx (%lld bytes)\n", parseMs, copyMs,
                parseMs / std::max(copyMs, 0.001), bytes);
    return 0;
}
