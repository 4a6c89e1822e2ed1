/*
 * Draws the signal around questionable bytes of each record as PNG files and writes an HTML page
 * that shows them under the records' list lines. writeReport calls writeReportFiles, which picks
 * the bytes and hands each to drawByte, and a broken-off reading to drawStop. Both turn positions
 * into seconds, fetch that stretch of the recording with readWindow and pass it with cell marks to
 * drawPicture. The recording is opened and read afresh for each picture. The page is written last,
 * after its pictures, and the first file that fails ends the work.
 */
#include "report.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fontconfig/fontconfig.h>
#include <fstream>

#include "tape/recording_source.h"

namespace {

// A stretch of the recording, its first channel, as floats between -1 and +1.
struct Window {
    double from = 0, to = 0; // seconds
    double rate = 1;         // of the samples, from the first at from
    std::vector<float> samples;
};

// Read through the one recording reader, as the tape was: the window's frames are read from the
// start, block by block (a report draws only a few pictures).
Window readWindow(const ReportSource& source, double from, double to) {
    // A recording that cannot be opened gives a window without samples, and the picture then shows
    // its marks and title but no curve. The start is held at 0 because a cell before the first
    // byte may lie ahead of the recording.
    Window w;
    w.from = std::max(0.0, from);
    w.to = to;
    tape::Recording recording;
    std::string notice, error;
    if (!tape::openRecording(source.recording, source.raw, source.rawRate, recording, notice, error))
        return w;
    w.rate = recording.sampleRate;
    // Frame numbers, with last not included. From 1.00 to 1.01 s at 22050 Hz, first is 22050 and
    // last is 22050 + 220 + 1 = 22271, so 221 samples are kept.
    const int64_t first = static_cast<int64_t>(std::lround(w.from * recording.sampleRate));
    const int64_t last = first + static_cast<int64_t>((w.to - w.from) * recording.sampleRate) + 1;
    const std::size_t channels = static_cast<std::size_t>(recording.channels);
    for (int64_t at = 0; at < last;) {
        const long got = tape::readFloats(recording, 65536);
        // The end of the recording or a read error ends the window early; the samples gathered so
        // far are still drawn.
        if (got <= 0) break;
        // at counts frames from the start of the recording and i those of this block. The samples
        // of a frame lie side by side, so i times channels is the first channel's.
        for (long i = 0; i < got; ++i, ++at) {
            if (at >= first && at < last)
                w.samples.push_back(recording.samples[static_cast<std::size_t>(i) * channels]);
        }
    }
    tape::closeRecording(recording);
    return w;
}

// One bit cell in a picture, placed by its start; drawPicture centres both texts half a cell
// further on.
struct Mark {
    double at;         // seconds
    std::string label; // above the cell that starts here
    std::string note;  // below it
    bool alarm;        // drawn red
};

// Pixels. TOP leaves room for the title and the labels, BOTTOM for the notes, and SIDE is the
// margin left and right of the curve.
constexpr int WIDTH = 960, HEIGHT = 320, TOP = 46, BOTTOM = 40, SIDE = 20;

// The picture: the samples, a line at each cell start with its bit and margin, and a red line
// where the reader stopped; false when the PNG cannot be written.
bool drawPicture(const std::string& path, const std::string& title, const Window& w, double cell,
                 const std::vector<Mark>& cells, double stop) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, WIDTH, HEIGHT);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // Keeps the division in x from meeting zero when the window has no width.
    const double span = std::max(1e-9, w.to - w.from);
    // Seconds to pixels: the window's start falls on 20, its end on 940.
    const auto x = [&](double seconds) { return SIDE + (seconds - w.from) / span * (WIDTH - 2 * SIDE); };
    // With these sizes middle is 163 and half is 113, so the curve stays between 50 and 276, 4
    // pixels inside the ends of the cell lines.
    const double middle = TOP + (HEIGHT - TOP - BOTTOM) / 2.0, half = (HEIGHT - TOP - BOTTOM) / 2.0 - 4;
    // The curve is scaled to the window's own loudest sample, so a faint signal fills the height
    // too and heights in two pictures cannot be compared. The small start value avoids a division
    // by zero in silence.
    float peak = 1e-6f;
    for (const float s : w.samples)
        peak = std::max(peak, std::fabs(s));
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    // The centre line and the cells.
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
    cairo_move_to(cr, SIDE, middle);
    cairo_line_to(cr, WIDTH - SIDE, middle);
    cairo_stroke(cr);
    cairo_set_font_size(cr, 14);
    for (const Mark& m : cells) {
        const double at = x(m.at);
        cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
        // The dashes are switched off again after each line, or the curve and the red line would
        // be dashed as well.
        const double dash[] = {4, 3};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_move_to(cr, at, TOP);
        cairo_line_to(cr, at, HEIGHT - BOTTOM);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
        const double centre = x(m.at + cell / 2);
        m.alarm ? cairo_set_source_rgb(cr, 0.85, 0.1, 0.1) : cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        // cairo_show_text starts at the left edge of the text, so its width is measured first and
        // half of it taken off the centre.
        cairo_text_extents_t extents;
        cairo_text_extents(cr, m.label.c_str(), &extents);
        cairo_move_to(cr, centre - extents.width / 2, TOP - 6);
        cairo_show_text(cr, m.label.c_str());
        cairo_text_extents(cr, m.note.c_str(), &extents);
        cairo_move_to(cr, centre - extents.width / 2, HEIGHT - BOTTOM + 18);
        cairo_show_text(cr, m.note.c_str());
    }
    // The samples.
    cairo_set_source_rgb(cr, 0.1, 0.3, 0.8);
    cairo_set_line_width(cr, 1.5);
    for (std::size_t i = 0; i < w.samples.size(); ++i) {
        const double seconds = w.from + static_cast<double>(i) / w.rate;
        // Cairo's y grows downwards, hence the minus: a positive sample lies above the centre
        // line.
        const double y = middle - w.samples[i] / peak * half;
        i == 0 ? cairo_move_to(cr, x(seconds), y) : cairo_line_to(cr, x(seconds), y);
    }
    cairo_stroke(cr);
    // A stop outside the window draws no line. drawByte passes -1 for this, which lies before
    // every window, since none starts below 0.
    if (stop >= w.from && stop <= w.to) {
        cairo_set_source_rgb(cr, 0.85, 0.1, 0.1);
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, x(stop), TOP);
        cairo_line_to(cr, x(stop), HEIGHT - BOTTOM);
        cairo_stroke(cr);
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_font_size(cr, 15);
    cairo_move_to(cr, SIDE, 20);
    cairo_show_text(cr, title.c_str());
    cairo_destroy(cr);
    const bool wrote = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return wrote;
}

// Makes text fit for the page. Bytes outside printable ASCII become dots, so the result is valid
// in the UTF-8 the page declares, whatever bytes a tape name or path holds.
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '"')
            out += "&quot;";
        else
            out += u < 32 || u >= 127 ? '.' : c;
    }
    return out;
}

// A byte of the record by its part and its place there, as WeakBit holds them.
struct BytePlace {
    tape::RecordPart part;
    uint32_t byte;
    // Lets std::find and drawByte compare places by part and number together; the number alone is
    // ambiguous, as each part but the checksum counts from 0.
    bool operator==(const BytePlace&) const = default;
};

// The name for a picture's title. Name bytes count from 1 here but from 0 in pictureName, so "name
// byte 1" is in the file ending in -name-0.png.
std::string byteName(const tape::DecodedRecord& d, BytePlace place) {
    using tape::RecordPart;
    static const char* const ADDRESS_BYTES[] = {"start address low byte", "start address high byte",
                                                "end address low byte", "end address high byte"};
    char name[48];
    switch (place.part) {
    case RecordPart::Type: return "type byte";
    case RecordPart::Name: std::snprintf(name, sizeof name, "name byte %u", place.byte + 1); return name;
    case RecordPart::Addresses: return ADDRESS_BYTES[place.byte & 3];
    case RecordPart::Checksum:
        return place.byte == d.record.data.size() ? "checksum low byte" : "checksum high byte";
    default:
        std::snprintf(name, sizeof name, "byte %04X",
                      static_cast<unsigned>(static_cast<uint16_t>(d.record.start + place.byte)));
        return name;
    }
}

// The byte as the decoded record holds it, for the bits above the cells. A number past the end of
// the name or of the data gives 0 instead of reading outside them.
uint8_t byteValue(const tape::DecodedRecord& d, BytePlace place) {
    using tape::RecordPart;
    const uint16_t addresses[] = {d.record.start, d.end};
    switch (place.part) {
    case RecordPart::Type: return d.record.type;
    case RecordPart::Name:
        return place.byte < d.record.name.size() ? static_cast<uint8_t>(d.record.name[place.byte]) : 0;
    case RecordPart::Addresses:
        // Bit 1 of the number picks the address and bit 0 its half. For 7AE9-7C15, number 2 gives
        // 15 and number 3 gives 7C.
        return static_cast<uint8_t>(addresses[(place.byte >> 1) & 1] >> (8 * (place.byte & 1)));
    case RecordPart::Checksum:
        return static_cast<uint8_t>(place.byte == d.record.data.size() ? d.checksumRead
                                                                       : d.checksumRead >> 8);
    default: return place.byte < d.record.data.size() ? d.record.data[place.byte] : 0;
    }
}

// The picture's file: a data or checksum byte by its number, the others by their part.
std::string pictureName(const std::string& prefix, BytePlace place) {
    using tape::RecordPart;
    // Data and checksum can share one pattern because the checksum's numbers follow the data's:
    // 300 data bytes are 0 to 299, the checksum 300 and 301.
    switch (place.part) {
    case RecordPart::Type: return prefix + "-type.png";
    case RecordPart::Name: return prefix + "-name-" + std::to_string(place.byte) + ".png";
    case RecordPart::Addresses: return prefix + "-address-" + std::to_string(place.byte) + ".png";
    default: return prefix + "-byte-" + std::to_string(place.byte) + ".png";
    }
}

// The picture of one byte: its eight cells with their bits, the weak and the uncertain ones with
// their margins (a dropout or a jump in level said so), the uncertain and the flipped ones red.
bool drawByte(const std::string& path, const ReportSource& source, const tape::FoundRecord& f,
              BytePlace place, double byteEnd) {
    const tape::DecodedRecord& d = f.decoded;
    // cellLength and byteEnd are in samples, and dividing by the rate gives seconds. The eight
    // cells are counted back from the byte's end at equal length, so the lines show an even grid,
    // not where each bit was found.
    const double cell = d.cellLength / f.rate, end = byteEnd / f.rate, start = end - 8 * cell;
    std::vector<Mark> cells;
    const uint8_t value = byteValue(d, place);
    const auto ofByte = [&](const tape::WeakBit& w, int bit) {
        return BytePlace{w.part, w.byte} == place && w.bit == bit;
    };
    for (int k = 0; k < 8; ++k) {
        // The highest bit comes first on the tape, so A5 is labelled 1 0 1 0 0 1 0 1 from left to
        // right.
        const int bit = 7 - k;
        Mark m{start + k * cell, std::to_string(value >> bit & 1), "", false};
        const auto note = [&](const tape::WeakBit& w) {
            char text[48];
            // A presence that signalPresent turns down is called a dropout below 1 and a level
            // jump from 1 up.
            std::snprintf(text, sizeof text, "margin %.2f%s", w.margin,
                          w.presence < 1 && !tape::signalPresent(w.presence) ? ", dropout"
                          : !tape::signalPresent(w.presence)                 ? ", level jump"
                                                                             : "");
            m.note = text;
        };
        for (const tape::WeakBit& w : d.weakBits) {
            if (ofByte(w, bit)) note(w);
        }
        // Comes after the weak bits, so where a bit is in both lists the note from this one stays.
        for (const tape::WeakBit& w : d.uncertain) {
            if (!ofByte(w, bit)) continue;
            note(w);
            m.alarm = true;
        }
        // The label gets the remark but no margin: a flipped bit has a note only if it is in one
        // of the lists above as well.
        for (const tape::WeakBit& w : d.repaired) {
            if (ofByte(w, bit)) {
                m.alarm = true;
                m.label += " (flipped)";
            }
        }
        cells.push_back(m);
    }
    char title[200];
    std::snprintf(title, sizeof title, "record \"%s\", %s = %02X, at %.3f s", escaped(d.record.name).c_str(),
                  byteName(d, place).c_str(), value, start);
    // One cell more on either side shows how the signal runs into the byte and out of it.
    return drawPicture(path, title, readWindow(source, start - cell, end + cell), cell, cells, -1);
}

// The picture where a damaged record's reading stopped: the cells before it, the red line.
bool drawStop(const std::string& path, const ReportSource& source, const tape::FoundRecord& f) {
    const tape::DecodedRecord& d = f.decoded;
    // faultSeconds is in seconds already, unlike cellLength, which is divided by the rate.
    const double cell = d.cellLength / f.rate, stop = f.faultSeconds;
    std::vector<Mark> cells;
    for (int k = 8; k >= 1; --k)
        cells.push_back({stop - k * cell, "", "", false});
    char title[200];
    std::snprintf(title, sizeof title, "record \"%s\": the reading stopped at %.3f s",
                  escaped(d.record.name).c_str(), stop);
    // Thirteen cells in all: the eight marked ones and one more before the stop, then four after
    // it to show what the signal did next.
    return drawPicture(path, title, readWindow(source, stop - 9 * cell, stop + 4 * cell), cell, cells, stop);
}

} // namespace

namespace {

// Needs a line in lines for each record in found, at the same index. On failure it returns at
// once, and the pictures written before that stay in the folder.
bool writeReportFiles(const std::string& directory, const ReportSource& source,
                      const std::vector<tape::FoundRecord>& found, const std::vector<std::string>& lines,
                      std::string& error) {
    std::error_code failure;
    std::filesystem::create_directories(directory, failure);
    // A folder that exists already is no failure, so a report can be written over an earlier one;
    // files of the same name are replaced.
    if (failure || !std::filesystem::is_directory(directory)) {
        error = directory + ": cannot make this folder" + (failure ? ": " + failure.message() : "");
        return false;
    }
    std::string html =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>vztape: " + escaped(source.recording) +
        "</title>\n<style>body{font-family:sans-serif} pre{background:#f4f4f4;padding:4px} "
        "img{display:block;margin:6px 0;border:1px solid #ccc}</style></head><body>\n<h1>" +
        escaped(source.recording) + "</h1>\n";
    for (std::size_t i = 0; i < found.size(); ++i) {
        const tape::FoundRecord& f = found[i];
        const tape::DecodedRecord& d = f.decoded;
        html += "<h2>Record " + std::to_string(i + 1) + "</h2>\n<pre>" + escaped(lines[i]) + "</pre>\n";
        std::vector<std::string> pictures;
        // Called with the result of the drawing, which is done while the arguments are evaluated.
        // Only a picture that was written gets into the page.
        const auto picture = [&](const std::string& name, bool drawn) {
            if (!drawn) {
                error = directory + "/" + name + ": cannot write the picture";
                return false;
            }
            pictures.push_back(name);
            return true;
        };
        const std::string prefix = "record-" + std::to_string(i + 1);
        // The bytes the evidence marked, the first read first (a slip after the name shows in the
        // addresses, where it began), and each byte a repair changed. A failed checksum without
        // them: the bytes of its three least certain bits, where the fault most likely is. Damage
        // that stopped the reading: where.
        std::vector<tape::WeakBit> bytes = d.repaired;
        // Repaired bits stand first, so they take their pictures before the uncertain ones when
        // there are more than eight bytes.
        bytes.insert(bytes.end(), d.uncertain.begin(), d.uncertain.end());
        if (bytes.empty() && d.fault == tape::RecordFault::Checksum) {
            // Sorted in a copy, as the record keeps its own order. The three bits may share a
            // byte, which gives fewer than three pictures, and without weak bits there is none.
            std::vector<tape::WeakBit> weak = d.weakBits;
            std::sort(weak.begin(), weak.end(),
                      [](const tape::WeakBit& a, const tape::WeakBit& b) { return a.margin < b.margin; });
            weak.resize(std::min<std::size_t>(3, weak.size()));
            bytes = weak;
        }
        constexpr std::size_t MOST_PICTURES = 8;
        std::vector<BytePlace> drawnBytes;
        for (const tape::WeakBit& w : bytes) {
            const BytePlace place{w.part, w.byte};
            // One picture shows all the marked bits of its byte, so two flipped bits in the same
            // byte need it once. Repeats are skipped before the limit is tested and do not count
            // towards it.
            if (std::find(drawnBytes.begin(), drawnBytes.end(), place) != drawnBytes.end()) continue;
            if (drawnBytes.size() == MOST_PICTURES) break;
            drawnBytes.push_back(place);
            const std::string name = pictureName(prefix, place);
            if (!picture(name, drawByte(directory + "/" + name, source, f, place, w.byteEnd))) return false;
        }
        // Without a cell length the marks would all fall on the stop and the window would have no
        // width. A record can have this picture besides those of its bytes.
        if (d.fault != tape::RecordFault::None && d.fault != tape::RecordFault::Checksum &&
            d.cellLength > 0) {
            const std::string name = prefix + "-stop.png";
            if (!picture(name, drawStop(directory + "/" + name, source, f))) return false;
        }
        for (const std::string& name : pictures)
            html += "<img src=\"" + name + "\" alt=\"" + name + "\">\n";
    }
    html += "</body></html>\n";
    const std::string page = directory + "/index.html";
    std::ofstream out(page, std::ios::binary | std::ios::trunc);
    out << html;
    // Closed before the test, because buffered text may reach the disk only now and a full disk
    // would otherwise go unnoticed.
    out.close();
    if (!out) {
        error = page + ": cannot write it";
        return false;
    }
    return true;
}

} // namespace

bool writeReport(const std::string& directory, const ReportSource& source,
                 const std::vector<tape::FoundRecord>& found, const std::vector<std::string>& lines,
                 std::string& error) {
    // The work is in a function of its own so that the clean-up below runs after each of its
    // returns. By then drawPicture has destroyed its surfaces and contexts, which Cairo requires
    // before its static data is reset.
    const bool wrote = writeReportFiles(directory, source, found, lines, error);
    // The fonts' caches go, as the run is over: nothing is left behind for a leak checker.
    cairo_debug_reset_static_data();
    // Fontconfig comes second, since Cairo's font caches hold fontconfig objects until they are
    // reset.
    FcFini();
    return wrote;
}
