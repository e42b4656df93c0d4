/*
 * Names code points of an icon font as compile-time constants, grouped by the part of the program
 * that uses them. The values are not sorted within a group, and some are shared between names, so
 * look through the whole list before adding or changing one. Being inline constexpr, the constants
 * can be included in many source files without duplicate definitions.
 */
#pragma once
// The program's icon glyphs as plain values: private-use code points (U+E000..U+E0BD) that the
// design system draws and that models name without drawing anything.
namespace tivro {

using TivroGlyph = char16_t;

namespace TivroIcons {
inline constexpr TivroGlyph plus = 0xE000;
inline constexpr TivroGlyph warning = 0xE005;
inline constexpr TivroGlyph error = 0xE006;
inline constexpr TivroGlyph chevronDown = 0xE00F;
inline constexpr TivroGlyph chevronLeft = 0xE011;
inline constexpr TivroGlyph chevronRight = 0xE015;
inline constexpr TivroGlyph chevronUp = 0xE018;
inline constexpr TivroGlyph book = 0xE01C;
// The two radio states lie far apart (0xE027 and 0xE089), so choose between the names and do not
// compute one from the other.
inline constexpr TivroGlyph radioOff = 0xE027;
inline constexpr TivroGlyph film = 0xE029;
inline constexpr TivroGlyph clearAll = 0xE02A;
inline constexpr TivroGlyph close = 0xE021;
inline constexpr TivroGlyph restore = 0xE036;  // two stacked windows; also duplicate
// Names with the same value cannot both be case labels in one switch, and a glyph's value does not
// tell which name was meant.
inline constexpr TivroGlyph duplicate = 0xE036;
inline constexpr TivroGlyph recent = 0xE02D;
inline constexpr TivroGlyph edit = 0xE040;
inline constexpr TivroGlyph trash = 0xE041;
inline constexpr TivroGlyph download = 0xE043;
inline constexpr TivroGlyph video = 0xE051;
inline constexpr TivroGlyph image = 0xE057;
inline constexpr TivroGlyph info = 0xE05C;
inline constexpr TivroGlyph send = 0xE060;
inline constexpr TivroGlyph layout = 0xE061;
inline constexpr TivroGlyph message = 0xE070;
inline constexpr TivroGlyph minus = 0xE071;
inline constexpr TivroGlyph stage = 0xE072;
inline constexpr TivroGlyph more = 0xE076;
inline constexpr TivroGlyph audio = 0xE077;
inline constexpr TivroGlyph next = 0xE07A;
inline constexpr TivroGlyph pause = 0xE07F;
inline constexpr TivroGlyph play = 0xE083;
inline constexpr TivroGlyph previous = 0xE088;
inline constexpr TivroGlyph radioOn = 0xE089;
inline constexpr TivroGlyph retry = 0xE08A;
inline constexpr TivroGlyph loop = 0xE08C;
inline constexpr TivroGlyph search = 0xE091;
inline constexpr TivroGlyph maximize = 0xE09C;
inline constexpr TivroGlyph stop = 0xE09F;
inline constexpr TivroGlyph textBox = 0xE0A8;
inline constexpr TivroGlyph check = 0xE0A9;
inline constexpr TivroGlyph eye = 0xE0B7;
// Follows eye directly, but code should still use the name, as other on and off pairs are not
// neighbours.
inline constexpr TivroGlyph eyeOff = 0xE0B8;
inline constexpr TivroGlyph volume = 0xE0B9;

// The library's own glyphs: categories, folder icons and the sidebar's actions.
inline constexpr TivroGlyph photos = 0xE003;
inline constexpr TivroGlyph media = 0xE004;
inline constexpr TivroGlyph sort = 0xE00E;
inline constexpr TivroGlyph bible = 0xE01D;
inline constexpr TivroGlyph chat = 0xE01E;
inline constexpr TivroGlyph event = 0xE020;
inline constexpr TivroGlyph clipboard = 0xE02C;
inline constexpr TivroGlyph props = 0xE03E;
inline constexpr TivroGlyph templates = 0xE03F;
// Same value as download, so a change to one of them normally needs the same change to the other.
inline constexpr TivroGlyph importItem = 0xE043;  // an arrow into a tray; also a download
inline constexpr TivroGlyph dragHandle = 0xE044;
inline constexpr TivroGlyph document = 0xE046;
inline constexpr TivroGlyph filmStrip = 0xE04B;
inline constexpr TivroGlyph folder = 0xE04F;
inline constexpr TivroGlyph folderAdd = 0xE050;
inline constexpr TivroGlyph grid = 0xE053;
inline constexpr TivroGlyph history = 0xE054;
inline constexpr TivroGlyph inbox = 0xE05A;
inline constexpr TivroGlyph library = 0xE065;
inline constexpr TivroGlyph goTo = 0xE068;
inline constexpr TivroGlyph magic = 0xE06D;
inline constexpr TivroGlyph announcement = 0xE06F;
inline constexpr TivroGlyph song = 0xE078;
inline constexpr TivroGlyph notes = 0xE07B;
inline constexpr TivroGlyph palette = 0xE07C;
inline constexpr TivroGlyph slideshow = 0xE086;
inline constexpr TivroGlyph playlist = 0xE087;
inline constexpr TivroGlyph rocket = 0xE08F;
inline constexpr TivroGlyph timer = 0xE0AB;
inline constexpr TivroGlyph tv = 0xE0AD;
inline constexpr TivroGlyph person = 0xE0AF;
inline constexpr TivroGlyph people = 0xE0B2;
inline constexpr TivroGlyph clapper = 0xE0B5;

// The media workspace: importing files, every kind of media, and the two layers media go live on.
inline constexpr TivroGlyph importFiles = 0xE0AE;
inline constexpr TivroGlyph allMedia = 0xE03D;
// Separate from props (0xE03E), which is the library's glyph.
inline constexpr TivroGlyph propsLayer = 0xE082;
inline constexpr TivroGlyph backgroundLayer = 0xE0BA;

// The slide editor's panels: locks, alignment, shapes and the pop-up chevron.
inline constexpr TivroGlyph lock = 0xE093;
inline constexpr TivroGlyph lockOpen = 0xE094;
inline constexpr TivroGlyph shape = 0xE095;
// The four text alignments are consecutive, 0xE096 to 0xE099. The object alignments below are not.
inline constexpr TivroGlyph textAlignLeft = 0xE096;
inline constexpr TivroGlyph textAlignCenter = 0xE097;
inline constexpr TivroGlyph textAlignRight = 0xE098;
inline constexpr TivroGlyph textAlignJustify = 0xE099;
inline constexpr TivroGlyph alignLeft = 0xE09A;
inline constexpr TivroGlyph alignCenter = 0xE09B;
// Skips 0xE09C, which is maximize, so alignLeft + 2 would show the wrong icon.
inline constexpr TivroGlyph alignRight = 0xE09D;
inline constexpr TivroGlyph alignTop = 0xE09E;
// Skips 0xE09F, which is stop, for the same reason.
inline constexpr TivroGlyph alignMiddle = 0xE0A0;
inline constexpr TivroGlyph alignBottom = 0xE0A1;
inline constexpr TivroGlyph unfold = 0xE0A2;
// The text formatting row: bold, italic, underline, line spacing, fill and shadow (a blur).
inline constexpr TivroGlyph textBold = 0xE0A3;
inline constexpr TivroGlyph textItalic = 0xE0A4;
inline constexpr TivroGlyph textUnderline = 0xE0A5;
inline constexpr TivroGlyph lineSpacing = 0xE0A6;
inline constexpr TivroGlyph fillDrip = 0xE0A7;
// Outside the run from textBold to fillDrip (0xE0A3 to 0xE0A7), as the next two values are textBox
// and check.
inline constexpr TivroGlyph blur = 0xE0AA;

// Bounds of the range, both inclusive: last - first + 1 is 190 code points. The first one is also
// plus.
inline constexpr TivroGlyph first = 0xE000;
// Lies above the highest named glyph, backgroundLayer at 0xE0BA. The range has gaps as well, such
// as 0xE001, so a value inside the bounds need not have a name here.
inline constexpr TivroGlyph last = 0xE0BD;
}  // namespace TivroIcons

}  // namespace tivro
