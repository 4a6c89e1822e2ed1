/*
 * Turns a described tape record into unsigned 8-bit samples around the centre 128, and works out
 * the files that a correct decoding of it must give. The record is first laid out as bytes from
 * leader to trailer, then each bit is appended as periods to one growing vector, with noise, a
 * pause, damage and silence put in on the way. The expected files come straight from the record
 * and never pass through the signal. Both sides share one rule for the end address, so an
 * overridden one reaches the tape, the checksum and the program file alike.
 */
#include "tape_generator.h"

namespace {

// Holds references only, so the signal shape and the sample vector must outlive it.
struct Writer {
    const SignalShape& signal;
    std::vector<uint8_t>& out;

    // An amplitude of 6 gives 134 and 122, or 131 and 125 on a soft edge. Above 127 the high level
    // would no longer fit in a byte.
    uint8_t level(bool high, bool soft) const {
        int distance = soft ? signal.amplitude / 2 : signal.amplitude;
        if (signal.inverted) high = !high;
        return static_cast<uint8_t>(high ? 128 + distance : 128 - distance);
    }

    // One period of the given length. The decoder ends a period on the first sample that reaches
    // the high level after low ones, so a period is: the rest of the high half-wave, the low
    // half-wave, and the first sample of the next high half-wave.
    void period(int length) {
        // A length of 5 gives 1 high, 3 low and 1 high sample, and 10 gives 4, 5 and 1. The sum
        // equals the length from 2 upwards.
        int highRest = length / 2 - 1;
        int low = length - length / 2;
        for (int i = 0; i < highRest; ++i)
            out.push_back(level(true, false));
        for (int i = 0; i < low; ++i)
            out.push_back(level(false, signal.softEdges && i == 0));
        out.push_back(level(true, signal.softEdges));
    }
};

void putLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void putText(std::vector<uint8_t>& out, const char* text) {
    for (; *text; ++text)
        out.push_back(static_cast<uint8_t>(*text));
}

// The end address is one past the last data byte: 10 bytes from 0x8000 give 0x800A. It wraps at 16
// bits.
uint16_t endAddressOf(const RecordOnTape& record) {
    return record.endAddress.value_or(static_cast<uint16_t>(record.startAddress + record.data.size()));
}

} // namespace

// Adds single bytes, not words, and keeps the low 16 bits. Data 1, 2, 3 gives 6 without addresses;
// at 0x8000 the address bytes add 0x80 + 0x03 + 0x80, which makes 0x109.
uint16_t correctChecksum(const RecordOnTape& record) {
    uint32_t sum = 0;
    if (record.addressFields) {
        uint16_t end = endAddressOf(record);
        sum += (record.startAddress & 0xFF) + (record.startAddress >> 8) + (end & 0xFF) + (end >> 8);
    }
    for (uint8_t byte : record.data)
        sum += byte;
    return static_cast<uint16_t>(sum);
}

std::vector<uint8_t> tapeBytesAfterLeader(const RecordOnTape& record) {
    std::vector<uint8_t> bytes = record.leaderEnd;
    bytes.push_back(record.type);
    for (char c : record.name)
        bytes.push_back(static_cast<uint8_t>(c));
    bytes.push_back(0);
    if (record.addressFields) {
        uint16_t end = endAddressOf(record);
        putLittleEndian(bytes, record.startAddress, 2);
        putLittleEndian(bytes, end, 2);
    }
    bytes.insert(bytes.end(), record.data.begin(), record.data.end());
    // A checksum set in the record replaces the correct one, which is how a checksum error is
    // made.
    putLittleEndian(bytes, record.checksum.value_or(correctChecksum(record)), 2);
    bytes.insert(bytes.end(), record.trailer.begin(), record.trailer.end());
    return bytes;
}

std::vector<uint8_t> tapeBytes(const RecordOnTape& record) {
    std::vector<uint8_t> bytes(static_cast<std::size_t>(record.leaderBytes), 0x80);
    std::vector<uint8_t> rest = tapeBytesAfterLeader(record);
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

std::vector<uint8_t> makeRecording(const RecordOnTape& record, const SignalShape& signal,
                                   const std::vector<CellDamage>& damage) {
    std::vector<uint8_t> out;
    if (signal.wavHeader) {
        const uint32_t rate = 22050;
        putText(out, "RIFF");
        putLittleEndian(out, 0, 4); // patched below
        putText(out, "WAVEfmt ");
        putLittleEndian(out, 16, 4);
        putLittleEndian(out, 1, 2); // PCM
        putLittleEndian(out, 1, 2); // mono
        putLittleEndian(out, rate, 4);
        putLittleEndian(out, rate, 4);
        putLittleEndian(out, 1, 2);
        putLittleEndian(out, 8, 2);
        putText(out, "data");
        putLittleEndian(out, 0, 4); // patched below
    }
    // The fixed seed makes the noise the same in every run, as the golden transcripts need.
    uint32_t noise = 12345;
    for (int i = 0; i < signal.noiseSamples; ++i) {
        noise = noise * 1103515245u + 12345u;
        // An amplitude of 9 takes the remainder by 19, so offsets run from -9 to 9.
        int offset = static_cast<int>((noise >> 16) % static_cast<uint32_t>(2 * signal.noiseAmplitude + 1)) -
                     signal.noiseAmplitude;
        out.push_back(static_cast<uint8_t>(128 + offset));
    }
    Writer writer{signal, out};
    std::vector<uint8_t> bytes = tapeBytes(record);
    // The name's 0 byte, after which the pause comes.
    const std::size_t nameEnd =
        static_cast<std::size_t>(record.leaderBytes) + record.leaderEnd.size() + 1 + record.name.size();
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        // The pause comes before the byte that follows the name's 0 byte. A held level goes
        // through the writer, so it turns over with an inverted signal, while the centre does not.
        if (index == nameEnd + 1 && signal.pauseSamples > 0) {
            const uint8_t level = signal.pauseLevel == 0 ? 128 : writer.level(signal.pauseLevel > 0, false);
            out.insert(out.end(), static_cast<std::size_t>(signal.pauseSamples), level);
        }
        for (int cell = 0; cell < 8; ++cell) {
            // Damage goes in front of the cell's start period, and several entries for the same
            // cell add up.
            for (const CellDamage& d : damage) {
                if (d.byteIndex == static_cast<int>(index) && d.cell == cell) {
                    for (int i = 0; i < d.extraLongPeriods; ++i)
                        writer.period(signal.longPeriod);
                }
            }
            writer.period(signal.shortPeriod);
            // Cell 0 is the highest bit. A 1 takes three short periods and a 0 a short and a long
            // one, so both last equally long when the long period is twice the short.
            if (bytes[index] & (0x80 >> cell)) {
                writer.period(signal.shortPeriod);
                writer.period(signal.shortPeriod);
            } else {
                writer.period(signal.longPeriod);
            }
        }
    }
    out.insert(out.end(), static_cast<std::size_t>(signal.silenceAfter), 128);
    if (signal.wavHeader) {
        // The sizes are known only now. The header takes 44 bytes, and noise and silence count as
        // data.
        uint32_t dataSize = static_cast<uint32_t>(out.size() - 44);
        for (int i = 0; i < 4; ++i) {
            out[4 + i] = static_cast<uint8_t>((dataSize + 36) >> (8 * i));
            out[40 + i] = static_cast<uint8_t>(dataSize >> (8 * i));
        }
    }
    return out;
}

std::vector<uint8_t> expectedVzFile(const RecordOnTape& record) {
    std::vector<uint8_t> file = {'V', 'Z', 'F', 'O'};
    // The name field is always 17 bytes: shorter names are filled up with zeros, and a name of 20
    // characters loses its last three.
    for (std::size_t i = 0; i < 17; ++i)
        file.push_back(i < record.name.size() ? static_cast<uint8_t>(record.name[i]) : 0);
    file.push_back(record.type);
    if (record.addressFields) putLittleEndian(file, record.startAddress, 2);
    file.insert(file.end(), record.data.begin(), record.data.end());
    return file;
}

// Unlike the VZ file, this one has no name or type, but it holds the end address as well as the
// start.
std::vector<uint8_t> expectedProgramFile(const RecordOnTape& record) {
    std::vector<uint8_t> file;
    if (record.addressFields) {
        putLittleEndian(file, record.startAddress, 2);
        putLittleEndian(file, endAddressOf(record), 2);
    }
    file.insert(file.end(), record.data.begin(), record.data.end());
    return file;
}
