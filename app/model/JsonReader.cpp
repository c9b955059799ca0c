// Decoding JSON text into the record's JSON values in time linear in the input. The library's own
// builders are not used: the one that can stop at a depth scans a container's members every time one of
// them ends, and inserting a key into an order-keeping object searches all keys before it, so an array
// of a few hundred thousand empty objects, or an object with as many keys, took minutes.

#include "model/ContractJson.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace covenly {
namespace {

class LinearJsonBuilder {
public:
    using string_t = Json::string_t;
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using binary_t = Json::binary_t;

    explicit LinearJsonBuilder(Json& root)
        : root_(root) {}

    bool null() { return place(nullptr); }
    bool boolean(bool value) { return place(value); }
    bool number_integer(number_integer_t value) { return place(value); }
    bool number_unsigned(number_unsigned_t value) { return place(value); }
    bool number_float(number_float_t value, const string_t&) { return place(value); }
    bool string(string_t& value) { return place(std::move(value)); }
    bool binary(binary_t&) { return false; } // not part of JSON text

    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() {
        mergeRepeatedKeys(membersOf(*stack_.back()));
        return close();
    }
    bool end_array() { return close(); }

    bool key(string_t& name) {
        auto& members = membersOf(*stack_.back());
        // Small objects find a repeated key at once; large ones are cleared of repeats when they close.
        if (members.size() < kScanLimit) {
            for (auto& member : members) {
                if (member.first == name) {
                    slot_ = &member.second;
                    return true;
                }
            }
        }
        members.emplace_back(std::move(name), nullptr);
        slot_ = &members.back().second;
        return true;
    }

    template <class Exception> bool parse_error(std::size_t, const std::string&, const Exception&) {
        return false;
    }

private:
    using Members = Json::object_t::Container;
    static constexpr std::size_t kScanLimit = 16;

    static Members& membersOf(Json& object) { return object.get_ref<Json::object_t&>(); }

    // A repeated key keeps its first place and takes the later value, as the library's reader does.
    static void mergeRepeatedKeys(Members& members) {
        if (members.size() <= kScanLimit)
            return;
        std::unordered_map<std::string_view, std::size_t> first;
        first.reserve(members.size());
        bool repeated = false;
        for (std::size_t i = 0; i < members.size(); ++i) {
            const auto [at, inserted] = first.emplace(members[i].first, i);
            if (!inserted) {
                members[at->second].second = std::move(members[i].second);
                members[i].second = Json(Json::value_t::discarded);
                repeated = true;
            }
        }
        if (!repeated)
            return;
        Members kept;
        kept.reserve(first.size());
        for (auto& member : members) {
            if (!member.second.is_discarded())
                kept.emplace_back(member.first, std::move(member.second));
        }
        members.swap(kept);
    }

    template <typename Value> Json* add(Value&& value) {
        if (stack_.empty()) {
            root_ = Json(std::forward<Value>(value));
            return &root_;
        }
        Json& parent = *stack_.back();
        if (parent.is_array()) {
            auto& elements = parent.get_ref<Json::array_t&>();
            elements.emplace_back(std::forward<Value>(value));
            return &elements.back();
        }
        *slot_ = Json(std::forward<Value>(value));
        return slot_;
    }

    template <typename Value> bool place(Value&& value) {
        add(std::forward<Value>(value));
        return true;
    }

    bool open(Json&& container) {
        if (stack_.size() >= std::size_t(kMaxJsonDepth))
            return false;
        stack_.push_back(add(std::move(container)));
        return true;
    }

    bool close() {
        stack_.pop_back();
        return true;
    }

    Json& root_;
    std::vector<Json*> stack_;
    Json* slot_ = nullptr;
};

} // namespace

std::optional<Json> parseJsonText(QByteArrayView bytes) {
    // The library's reader takes a zero byte for the end of the input, so "{}", a zero byte and anything
    // after it would read as "{}". JSON text never holds a zero byte (inside a string it must be escaped).
    if (bytes.contains('\0'))
        return std::nullopt;
    // Parsing is iterative, but copying and writing a value recurse once per level: a stored document
    // nested a few ten thousand levels deep (well within the store's size limit) would overflow the stack
    // on every start. No document this system writes comes near the depth limit.
    Json parsed;
    LinearJsonBuilder builder(parsed);
    if (!Json::sax_parse(bytes.begin(), bytes.end(), &builder, nlohmann::detail::input_format_t::json, true))
        return std::nullopt;
    return parsed;
}

} // namespace covenly
