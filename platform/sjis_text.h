#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Shift_JIS (code page 932) texts written readably in the source and turned into their bytes by
// the compiler: SjisText<u8"集計年が不正です。"> is the NUL-terminated "\x8f\x57\x8c\x76...".
// A character missing from the table below stops the build; a test checks every row against the
// system's own code page 932 converter.

namespace sjis_text {

struct Mapping {
    char32_t code;
    uint16_t bytes; // lead byte and trail byte
};

// Every character beyond ASCII and the half-width katakana that a text of the system uses, in
// code point order; and ソ and 表, whose second byte is a backslash, for the test of that.
inline constexpr Mapping kTable[] = {
    {U'、', 0x8141}, {U'。', 0x8142}, {U'あ', 0x82A0}, {U'い', 0x82A2}, {U'う', 0x82A4},
    {U'え', 0x82A6}, {U'か', 0x82A9}, {U'が', 0x82AA}, {U'き', 0x82AB}, {U'く', 0x82AD},
    {U'け', 0x82AF}, {U'こ', 0x82B1}, {U'ご', 0x82B2}, {U'さ', 0x82B3}, {U'し', 0x82B5},
    {U'じ', 0x82B6}, {U'す', 0x82B7}, {U'ず', 0x82B8}, {U'せ', 0x82B9}, {U'そ', 0x82BB},
    {U'た', 0x82BD}, {U'だ', 0x82BE}, {U'っ', 0x82C1}, {U'つ', 0x82C2}, {U'て', 0x82C4},
    {U'で', 0x82C5}, {U'と', 0x82C6}, {U'な', 0x82C8}, {U'に', 0x82C9}, {U'の', 0x82CC},
    {U'は', 0x82CD}, {U'ば', 0x82CE}, {U'べ', 0x82D7}, {U'ま', 0x82DC}, {U'み', 0x82DD},
    {U'む', 0x82DE}, {U'も', 0x82E0}, {U'ら', 0x82E7}, {U'り', 0x82E8}, {U'る', 0x82E9},
    {U'れ', 0x82EA}, {U'わ', 0x82ED}, {U'を', 0x82F0}, {U'ん', 0x82F1}, {U'ァ', 0x8340},
    {U'ィ', 0x8342}, {U'イ', 0x8343}, {U'ウ', 0x8345}, {U'オ', 0x8349}, {U'キ', 0x834C},
    {U'ク', 0x834E}, {U'グ', 0x834F}, {U'コ', 0x8352}, {U'ゴ', 0x8353}, {U'サ', 0x8354},
    {U'シ', 0x8356}, {U'ジ', 0x8357}, {U'ス', 0x8358}, {U'ズ', 0x8359}, {U'セ', 0x835A},
    {U'ソ', 0x835C}, {U'タ', 0x835E}, {U'チ', 0x8360}, {U'ッ', 0x8362}, {U'テ', 0x8365},
    {U'ト', 0x8367}, {U'ド', 0x8368}, {U'バ', 0x836F}, {U'パ', 0x8370}, {U'フ', 0x8374},
    {U'プ', 0x8376}, {U'ヘ', 0x8377}, {U'ポ', 0x837C}, {U'マ', 0x837D}, {U'ム', 0x8380},
    {U'ャ', 0x8383}, {U'ョ', 0x8387}, {U'ラ', 0x8389}, {U'リ', 0x838A}, {U'ル', 0x838B},
    {U'ロ', 0x838D}, {U'ン', 0x8393}, {U'ー', 0x815B}, {U'一', 0x88EA}, {U'上', 0x8FE3},
    {U'不', 0x9573}, {U'了', 0x97B9}, {U'代', 0x91E3}, {U'位', 0x88CA}, {U'作', 0x8DEC},
    {U'使', 0x8E67}, {U'保', 0x95DB}, {U'信', 0x904D}, {U'元', 0x8CB3}, {U'先', 0x90E6},
    {U'円', 0x897E}, {U'再', 0x8DC4}, {U'処', 0x8F88}, {U'分', 0x95AA}, {U'切', 0x90D8},
    {U'初', 0x8F89}, {U'前', 0x914F}, {U'功', 0x8CF7}, {U'動', 0x93AE}, {U'化', 0x89BB},
    {U'区', 0x8BE6}, {U'単', 0x9250}, {U'参', 0x8E51}, {U'各', 0x8A65}, {U'合', 0x8D87},
    {U'回', 0x89F1}, {U'圧', 0x88B3}, {U'基', 0x8AEE}, {U'報', 0x95F1}, {U'変', 0x95CF},
    {U'大', 0x91E5}, {U'失', 0x8EB8}, {U'始', 0x8E6E}, {U'存', 0x91B6}, {U'定', 0x92E8},
    {U'小', 0x8FAC}, {U'帯', 0x91D1}, {U'年', 0x944E}, {U'度', 0x9378}, {U'引', 0x88F8},
    {U'当', 0x9396}, {U'後', 0x8CE3}, {U'情', 0x8FEE}, {U'成', 0x90AC}, {U'戻', 0x96DF},
    {U'押', 0x899F}, {U'指', 0x8E77}, {U'接', 0x90DA}, {U'敗', 0x9473}, {U'数', 0x9094},
    {U'文', 0x95B6}, {U'料', 0x97BF}, {U'断', 0x9266}, {U'方', 0x95FB}, {U'日', 0x93FA},
    {U'時', 0x8E9E}, {U'更', 0x8D58}, {U'書', 0x8F91}, {U'最', 0x8DC5}, {U'月', 0x8C8E},
    {U'期', 0x8AFA}, {U'末', 0x9696}, {U'本', 0x967B}, {U'止', 0x8E7E}, {U'正', 0x90B3},
    {U'残', 0x8E63}, {U'毎', 0x9688}, {U'無', 0x96B3}, {U'照', 0x8FC6}, {U'率', 0x97A6},
    {U'理', 0x979D}, {U'用', 0x9770}, {U'発', 0x94AD}, {U'確', 0x8A6D}, {U'示', 0x8EA6},
    {U'禁', 0x8BD6}, {U'秒', 0x9562}, {U'移', 0x88DA}, {U'立', 0x97A7}, {U'算', 0x8E5A},
    {U'終', 0x8F49}, {U'絡', 0x978D}, {U'統', 0x939D}, {U'続', 0x91B1}, {U'縮', 0x8F6B},
    {U'翌', 0x9782}, {U'行', 0x8D73}, {U'表', 0x955C}, {U'見', 0x8CA9}, {U'覧', 0x9797},
    {U'計', 0x8C76}, {U'設', 0x90DD}, {U'試', 0x8E8E}, {U'誤', 0x8CEB}, {U'読', 0x93C7},
    {U'課', 0x89DB}, {U'超', 0x92B4}, {U'転', 0x935D}, {U'載', 0x8DDA}, {U'込', 0x8D9E},
    {U'通', 0x92CA}, {U'連', 0x9841}, {U'過', 0x89DF}, {U'金', 0x8BE0}, {U'閉', 0x95C2},
    {U'開', 0x8A4A}, {U'間', 0x8AD4}, {U'限', 0x8CC0}, {U'集', 0x8F57}, {U'Ｍ', 0x826C},
    {U'Ｐ', 0x826F}, {U'Ｓ', 0x8272}, {U'～', 0x8160},
};

template <size_t N> struct Utf8 {
    char8_t text[N];
    consteval Utf8(const char8_t (&literal)[N]) {
        for (size_t i = 0; i < N; ++i)
            text[i] = literal[i];
    }
};

// The code point at `i`, which moves past it.
constexpr char32_t Decode(const char8_t* text, size_t& i) {
    const char8_t lead = text[i++];
    if (lead < 0x80)
        return lead;
    const int trail = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    char32_t code = lead & (0x3F >> trail);
    for (int k = 0; k < trail; ++k)
        code = (code << 6) | (text[i++] & 0x3F);
    return code;
}

// The character's bytes, the lead byte in the upper half; 0 for a character not in the table.
constexpr uint16_t Encode(char32_t code) {
    if (code < 0x80)
        return static_cast<uint16_t>(code);
    if (code >= 0xFF61 && code <= 0xFF9F) // half-width katakana: one byte, A1 to DF
        return static_cast<uint16_t>(code - 0xFF61 + 0xA1);
    for (const Mapping& m : kTable) {
        if (m.code == code)
            return m.bytes;
    }
    return 0;
}

template <size_t N> constexpr size_t Length(const Utf8<N>& utf8) {
    size_t length = 0;
    for (size_t i = 0; i + 1 < N;) {
        const uint16_t bytes = Encode(Decode(utf8.text, i));
        if (bytes == 0)
            throw "a character of this text is missing from the table of sjis_text.h";
        length += bytes > 0xFF ? 2 : 1;
    }
    return length;
}

template <Utf8 S> consteval auto Convert() {
    std::array<char, Length(S) + 1> out{};
    size_t at = 0;
    for (size_t i = 0; i + 1 < sizeof S.text;) {
        const uint16_t bytes = Encode(Decode(S.text, i));
        if (bytes > 0xFF)
            out[at++] = static_cast<char>(bytes >> 8);
        out[at++] = static_cast<char>(bytes & 0xFF);
    }
    return out;
}

template <Utf8 S> inline constexpr auto kBytes = Convert<S>();

} // namespace sjis_text

template <sjis_text::Utf8 S> inline constexpr const char* SjisText = sjis_text::kBytes<S>.data();

// The same bytes as an array, for where the length is needed at compile time (size() counts the
// terminating NUL).
template <sjis_text::Utf8 S> inline constexpr const auto& SjisBytes = sjis_text::kBytes<S>;
