/*
 * Loads a whole .xlsx archive into memory and turns its first sheet into a map of cells, all
 * within the constructor. The zip directory is indexed first, because each later step fetches its
 * XML through the offsets recorded there. The XML becomes a tree of nodes, from which the shared
 * strings and the styles are drawn as two vectors. The sheet's cells refer to both by index, so
 * these must be ready before the sheet is read. A missing directory, a bad directory entry or data
 * that does not inflate ends the construction with an exception.
 */
#pragma once

// Reads an .xlsx workbook back as a spreadsheet program would: unzips it (zlib, which the workbook
// writer links already), parses the first sheet, the shared strings and the styles, and gives each
// cell its value, its type and the look its style stands for.

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>
#include <zlib.h>

class CXlsxReader
{
public:
    // The defaults are what a cell missing from the file shows. For a stored cell, Looks() sets
    // the size, the weight and the number format from its style, and the rest where the style has
    // them.
    struct CLook
    {
        std::string strFill = "none"; // the solid fill's RGB ("C0C0C0"), or none
        std::string strAlignment;     // left, center, right; empty for General
        double dFontSize = 11;
        bool bBold = false;
        std::string strNumberFormat = "General";
        std::string strBorders; // the sides with a thin line, of "TLBR" in that order
    };
    // A number stays as the text found in the file, so no rounding comes between the file and a
    // comparison.
    struct CCell
    {
        bool bText = false; // a string cell; otherwise a number (or blank, with empty text)
        std::string strValue;
        CLook look;
    };

    // Keys sort as text, "A10" before "A5", so iteration does not follow the rows.
    std::map<std::string, CCell> cells; // by reference, "B5"
    std::map<int, double> widths;       // by 1-based column, as stored (characters plus padding)
    // In directory order; a repeated name is listed again here, while m_entries keeps its last
    // position.
    std::vector<std::string> members;   // the names in the archive

    explicit CXlsxReader(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        m_zip.assign(std::istreambuf_iterator<char>(in), {});
        // A file that cannot be opened reads as empty and fails here too. 22 bytes is the zip end
        // record alone; anything shorter would make the subtraction in ReadDirectory wrap around.
        if (m_zip.size() < 22)
            throw std::runtime_error("no workbook at " + path);
        ReadDirectory();
        const std::vector<std::string> strings = SharedStrings();
        const std::vector<CLook> looks = Looks();
        ReadSheet(strings, looks);
    }

    // The rows that hold at least one cell, ascending.
    std::vector<int> Rows() const
    {
        std::vector<int> rows;
        // A row turns up once for each of its cells and in text order, so repeats are dropped and
        // the sort puts 5 before 10. The number starts at the first digit: "AB12" gives 12.
        for (const auto& [reference, cell] : cells)
        {
            const int row = std::stoi(reference.substr(reference.find_first_of("0123456789")));
            if (std::find(rows.begin(), rows.end(), row) == rows.end())
                rows.push_back(row);
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    const CCell& At(const std::string& reference) const
    {
        // Static, because a reference to it is returned. A missing cell thus reads like a blank
        // one; look in cells to tell them apart.
        static const CCell kNone;
        const auto found = cells.find(reference);
        return found == cells.end() ? kNone : found->second;
    }
    std::string Text(const std::string& reference) const { return At(reference).strValue; }

private:
    // Owns its children by value, so a pointer or reference into the tree is good only while the
    // root lives.
    struct CNode
    {
        std::string strName;
        std::map<std::string, std::string> attributes;
        std::vector<CNode> children;
        std::string strText;

        // The first direct child of that name, or null. A namespace prefix counts as part of the
        // name.
        const CNode* Child(const std::string& name) const
        {
            for (const CNode& child : children)
                if (child.strName == name)
                    return &child;
            return nullptr;
        }
        std::string Attribute(const std::string& name) const
        {
            const auto found = attributes.find(name);
            return found == attributes.end() ? std::string() : found->second;
        }
        // The text of the element and of all elements inside it.
        std::string AllText() const
        {
            // Own text comes before the children's, which is document order as long as no element
            // mixes the two: runs "ab" and "c" give "abc".
            std::string text = strText;
            for (const CNode& child : children)
                text += child.AllText();
            return text;
        }
    };

    // Little-endian, at most 4 bytes: 50 4B 05 06 gives 0x06054b50. The cast keeps bytes from 0x80
    // up from being sign-extended, and at() throws when the archive is cut short.
    static std::uint32_t Le(const std::string& bytes, std::size_t pos, int size)
    {
        std::uint32_t value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = value << 8 | static_cast<unsigned char>(bytes.at(pos + static_cast<std::size_t>(i)));
        return value;
    }

    void ReadDirectory()
    {
        // The end record comes last but may be followed by a comment, hence the search backwards.
        // In 1000 bytes it starts at 978; a 5-byte comment puts the record at 973.
        std::size_t end = m_zip.size() - 22;
        while (Le(m_zip, end, 4) != 0x06054b50)
        {
            if (end == 0)
                throw std::runtime_error("no zip directory");
            --end;
        }
        const std::uint32_t count = Le(m_zip, end + 10, 2);
        std::size_t pos = Le(m_zip, end + 16, 4);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            if (Le(m_zip, pos, 4) != 0x02014b50)
                throw std::runtime_error("bad zip directory entry");
            const std::uint32_t nameLength = Le(m_zip, pos + 28, 2);
            const std::string name = m_zip.substr(pos + 46, nameLength);
            m_entries[name] = pos;
            members.push_back(name);
            // 46 fixed bytes, then name, extra field and comment: "xl/styles.xml" without the last
            // two moves on by 59.
            pos += 46 + nameLength + Le(m_zip, pos + 30, 2) + Le(m_zip, pos + 32, 2);
        }
    }

    std::string Member(const std::string& name) const
    {
        // An absent member gives an empty string, which SharedStrings() relies on.
        const auto found = m_entries.find(name);
        if (found == m_entries.end())
            return {};
        const std::size_t entry = found->second;
        const std::uint32_t method = Le(m_zip, entry + 10, 2);
        // The sizes come from the directory, since a local header may hold zeros when the archive
        // was written as a stream.
        const std::uint32_t packed = Le(m_zip, entry + 20, 4);
        const std::uint32_t size = Le(m_zip, entry + 24, 4);
        const std::size_t local = Le(m_zip, entry + 42, 4);
        // The local header has its own name and extra lengths; the extra field may differ from the
        // directory's, so its length must be read here.
        const std::size_t data = local + 30 + Le(m_zip, local + 26, 2) + Le(m_zip, local + 28, 2);
        if (method == 0)
            return m_zip.substr(data, size);
        std::string out(size, '\0');
        z_stream stream = {};
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(m_zip.data() + data));
        stream.avail_in = packed;
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = size;
        // Negative window bits mean raw deflate data, as zip stores it; a positive value would
        // make zlib expect its own header.
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            throw std::runtime_error("inflateInit2");
        // The output buffer has the full size, so one call must reach the end. The stream is
        // released before the check, so that the throw leaks nothing.
        const int result = inflate(&stream, Z_FINISH);
        inflateEnd(&stream);
        if (result != Z_STREAM_END || stream.total_out != size)
            throw std::runtime_error("cannot inflate " + name);
        return out;
    }

    // Character references and the five entities; then the file format's own "_xHHHH_" escapes.
    static std::string Unescape(const std::string& text)
    {
        std::string out;
        for (std::size_t pos = 0; pos < text.size(); ++pos)
        {
            if (text[pos] != '&')
            {
                out += text[pos];
                continue;
            }
            const std::size_t semicolon = text.find(';', pos);
            // "&#x41;" gives "#x41", read as hexadecimal 41, an "A"; "&#65;" gives the same in
            // decimal. An unknown name adds nothing.
            const std::string entity = text.substr(pos + 1, semicolon - pos - 1);
            pos = semicolon;
            static const std::map<std::string, char> kNamed = {
                {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
            if (kNamed.count(entity))
                out += kNamed.at(entity);
            else if (entity[0] == '#')
                AppendUtf8(out, entity[1] == 'x' ? std::stoul(entity.substr(2), nullptr, 16)
                                                 : std::stoul(entity.substr(1)));
        }
        return out;
    }
    static std::string UnescapeCharacters(const std::string& text)
    {
        std::string out;
        for (std::size_t pos = 0; pos < text.size(); ++pos)
        {
            // The length is tested before text[pos + 6] is read, and the search demands exactly
            // four hex digits. "_x000A_" becomes a line feed, and "_x005F_x000A_" the literal
            // "_x000A_", because an underscore just produced is not scanned again.
            if (text.compare(pos, 2, "_x") == 0 && pos + 7 <= text.size() && text[pos + 6] == '_' &&
                text.find_first_not_of("0123456789ABCDEFabcdef", pos + 2) == pos + 6)
            {
                AppendUtf8(out, std::stoul(text.substr(pos + 2, 4), nullptr, 16));
                pos += 6;
            }
            else
                out += text[pos];
        }
        return out;
    }
    static void AppendUtf8(std::string& out, unsigned long c)
    {
        // One to three bytes: 0xE9 gives C3 A9, 0x2502 gives E2 94 82.
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x800)
        {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }

    // A small parser for the workbook's XML: elements, attributes and text; no comments or CDATA.
    static CNode Parse(const std::string& xml)
    {
        CNode root;
        // A stack of the open elements, under a nameless root whose child is the document element.
        std::vector<CNode*> open = {&root};
        std::size_t pos = 0;
        while (pos < xml.size())
        {
            if (xml[pos] != '<')
            {
                const std::size_t next = xml.find('<', pos);
                // After the last tag next is npos: the rest is taken and the loop ends.
                open.back()->strText += Unescape(xml.substr(pos, next - pos));
                pos = next;
                continue;
            }
            // The first ">" ends the tag, so attribute values must carry it as an entity.
            const std::size_t close = xml.find('>', pos);
            const std::string tag = xml.substr(pos + 1, close - pos - 1);
            pos = close + 1;
            if (tag[0] == '?')
                continue;
            if (tag[0] == '/')
            {
                // The closing name is not compared; the XML has to be well formed.
                open.pop_back();
                continue;
            }
            CNode node;
            const bool bEmpty = tag.back() == '/';
            const std::string body = bEmpty ? tag.substr(0, tag.size() - 1) : tag;
            std::size_t at = body.find_first_of(" \t\n");
            node.strName = body.substr(0, at);
            // For c r="B5" s="2" each round takes one name and its quoted value, then goes on
            // after the closing quote, which may be of either kind.
            while (at != std::string::npos && (at = body.find_first_not_of(" \t\n", at)) != std::string::npos)
            {
                const std::size_t equals = body.find('=', at);
                const char quote = body[equals + 1];
                const std::size_t end = body.find(quote, equals + 2);
                node.attributes[body.substr(at, equals - at)] =
                    Unescape(body.substr(equals + 2, end - equals - 2));
                at = end + 1;
            }
            // This may move the children already in the vector, but those are all closed; the
            // pointers in open lead to ancestors, which stay put.
            open.back()->children.push_back(std::move(node));
            if (!bEmpty)
                open.push_back(&open.back()->children.back());
        }
        return root;
    }

    std::vector<std::string> SharedStrings() const
    {
        std::vector<std::string> strings;
        const std::string xml = Member("xl/sharedStrings.xml");
        if (xml.empty())
            return strings;
        const CNode root = Parse(xml);
        // Every item takes a place, even an empty one, as cells refer to strings by position.
        for (const CNode& item : root.Child("sst")->children)
            strings.push_back(UnescapeCharacters(item.AllText()));
        return strings;
    }

    std::vector<CLook> Looks() const
    {
        const CNode root = Parse(Member("xl/styles.xml"));
        const CNode& sheet = *root.Child("styleSheet");
        std::map<std::string, std::string> numberFormats = {{"0", "General"}};
        if (const CNode* formats = sheet.Child("numFmts"))
            for (const CNode& format : formats->children)
                numberFormats[format.Attribute("numFmtId")] = format.Attribute("formatCode");
        const std::vector<CNode>& fonts = sheet.Child("fonts")->children;
        const std::vector<CNode>& fills = sheet.Child("fills")->children;
        const std::vector<CNode>& borders = sheet.Child("borders")->children;
        std::vector<CLook> looks;
        for (const CNode& xf : sheet.Child("cellXfs")->children)
        {
            CLook look;
            // An id that is neither 0 nor declared in the file gives an empty format.
            look.strNumberFormat = numberFormats[xf.Attribute("numFmtId")];
            const CNode& font = fonts.at(std::stoul(xf.Attribute("fontId")));
            look.bBold = font.Child("b") != nullptr;
            look.dFontSize = std::stod(font.Child("sz")->Attribute("val"));
            const CNode& pattern = *fills.at(std::stoul(xf.Attribute("fillId"))).Child("patternFill");
            // The stored colour starts with two alpha digits, which are dropped: "FFC0C0C0"
            // becomes "C0C0C0".
            if (pattern.Attribute("patternType") == "solid")
                look.strFill = pattern.Child("fgColor")->Attribute("rgb").substr(2);
            const CNode& border = borders.at(std::stoul(xf.Attribute("borderId")));
            // The fixed order of this list makes strBorders comparable whatever the order in the
            // file: top and bottom give "TB". A side without a style has no line.
            for (const auto& [side, letter] :
                 {std::pair{"top", 'T'}, {"left", 'L'}, {"bottom", 'B'}, {"right", 'R'}})
                if (const CNode* line = border.Child(side); line && !line->Attribute("style").empty())
                {
                    if (line->Attribute("style") != "thin")
                        throw std::runtime_error("a border that is not thin: " + line->Attribute("style"));
                    look.strBorders += letter;
                }
            if (const CNode* alignment = xf.Child("alignment"))
                look.strAlignment = alignment->Attribute("horizontal");
            looks.push_back(look);
        }
        return looks;
    }

    void ReadSheet(const std::vector<std::string>& strings, const std::vector<CLook>& looks)
    {
        const CNode root = Parse(Member("xl/worksheets/sheet1.xml"));
        const CNode& sheet = *root.Child("worksheet");
        if (const CNode* columns = sheet.Child("cols"))
            for (const CNode& column : columns->children)
                for (int c = std::stoi(column.Attribute("min")); c <= std::stoi(column.Attribute("max")); ++c)
                    widths[c] = std::stod(column.Attribute("width"));
        for (const CNode& row : sheet.Child("sheetData")->children)
            for (const CNode& c : row.children)
            {
                CCell cell;
                const std::string type = c.Attribute("t");
                cell.bText = type == "s" || type == "inlineStr" || type == "str";
                // The value is an index here: 0 means the first shared string.
                if (type == "s")
                    cell.strValue = strings.at(std::stoul(c.Child("v")->strText));
                else if (type == "inlineStr")
                    cell.strValue = UnescapeCharacters(c.Child("is")->AllText());
                else if (const CNode* value = c.Child("v"))
                    cell.strValue = value->strText;
                const std::string style = c.Attribute("s");
                // A cell without a style uses the first one, so the styles must hold at least one.
                cell.look = looks.at(style.empty() ? 0 : std::stoul(style));
                cells[c.Attribute("r")] = cell;
            }
    }

    std::string m_zip;
    // Offsets in m_zip of the directory entries, not of the data.
    std::map<std::string, std::size_t> m_entries;
};
