/*
 * Turns the events of one JSON parse into the payload members and upload lists a sync uses. The
 * nesting depth and the last top-level name decide where a value goes: into a payload field, to
 * the row reader for the open list's kind, or nowhere. Row readers collect members while a row is
 * open and give back a finished row when its object closes. Wrong types are recorded while parsing
 * goes on, and the SyncPayload getters throw on them when called, so reading the public fields
 * directly skips those checks.
 */
#include "sync_payload.h"

namespace jotvale::server {
namespace {

// Depths of the JSON containers the reader looks into: the payload object, an upload list and
// one row of it. Anything nested deeper is only walked through.
constexpr int inPayload = 1;
constexpr int inList = 2;
constexpr int inRow = 3;

// Each handler returns true, so a wrong type never ends the parse, and a repeated member keeps its
// last value. For {"ClientUrls":[{"UrlID":"7"}]} the first key selects the Url list, the array and
// object bring depth_ to 3, the second key sets member_ to 0, and closing the object appends row
// 0.
class PayloadReader {
public:
    explicit PayloadReader(SyncPayload& payload)
        : payload_(payload)
        , readers_{UploadedRowReader(RowKind::Entry), UploadedRowReader(RowKind::Reminder),
                   UploadedRowReader(RowKind::Url), UploadedRowReader(RowKind::Notebook)} {}

    bool null() {
        if (depth_ == inPayload)
            payloadValue(Scalar::Null);
        else if (inRowMember())
            reader().setNull(member_);
        else
            listItemThatIsNoObject();
        return true;
    }
    bool boolean(bool) { return other(); }
    bool number_float(Json::number_float_t, const Json::string_t&) { return other(); }
    bool number_integer(Json::number_integer_t value) {
        if (depth_ == inPayload && top_ == Top::UserId)
            payload_.userId_ = {SyncPayload::Integer::Type::Integer, value, 0};
        else if (depth_ == inPayload)
            payloadValue(Scalar::Other);
        else if (inRowMember())
            reader().setInteger(member_, value);
        else
            listItemThatIsNoObject();
        return true;
    }
    // Held apart from signed values so that a number above INT64_MAX reaches userId() whole and is
    // refused there instead of wrapping to a negative id.
    bool number_unsigned(Json::number_unsigned_t value) {
        if (depth_ == inPayload && top_ == Top::UserId)
            payload_.userId_ = {SyncPayload::Integer::Type::Unsigned, 0, value};
        else if (depth_ == inPayload)
            payloadValue(Scalar::Other);
        else if (inRowMember())
            reader().setUnsigned(member_, value);
        else
            listItemThatIsNoObject();
        return true;
    }
    bool string(Json::string_t& value) {
        if (depth_ == inPayload && (top_ == Top::LastSyncTime || top_ == Top::DeviceId))
            text() = {true, std::move(value)};
        else if (depth_ == inPayload)
            payloadValue(Scalar::Other);
        else if (inRowMember())
            reader().setText(member_, value);
        else
            listItemThatIsNoObject();
        return true;
    }
    bool start_object(std::size_t) {
        if (depth_ == 0)
            isObject_ = true;
        else if (depth_ == inList && listOpen_) {
            rowOpen_ = true;
            member_ = -1;
            reader().start();
        } else {
            other();
        }
        ++depth_;
        return true;
    }
    bool key(Json::string_t& name) {
        if (depth_ == inPayload)
            nameTopMember(name);
        else if (depth_ == inRow && rowOpen_)
            member_ = reader().memberIndex(name);
        return true;
    }
    bool end_object() {
        --depth_;
        // An object nested in a row closes to depth 3 or deeper, so arriving at 2 with a row open
        // means the row itself has ended.
        if (depth_ == inList && rowOpen_) {
            rowOpen_ = false;
            auto& rows = list().rows;
            rows.push_back(reader().finish(rows.size()));
        }
        return true;
    }
    bool start_array(std::size_t) {
        if (depth_ == inPayload && top_ == Top::List) {
            listOpen_ = true;
            list() = SyncPayload::List{};
        } else if (depth_ > 0) {
            other();
        }
        ++depth_;
        return true;
    }
    bool end_array() {
        --depth_;
        if (depth_ == inPayload)
            listOpen_ = false;
        return true;
    }

    bool isObject() const { return isObject_; }

private:
    enum class Top { Other, UserId, LastSyncTime, DeviceId, List };
    enum class Scalar { Null, Other };

    void nameTopMember(const std::string& name) {
        top_ = Top::Other;
        if (name == "UserID")
            top_ = Top::UserId;
        else if (name == "LastSyncTime")
            top_ = Top::LastSyncTime;
        else if (name == "DeviceId")
            top_ = Top::DeviceId;
        for (RowKind kind : allRowKinds)
            if (name == rowWire(kind).uploadList) {
                top_ = Top::List;
                kind_ = kind;
            }
    }
    // A payload member's value that is not of the type the member needs (or a null list).
    void payloadValue(Scalar scalar) {
        switch (top_) {
        case Top::UserId:
            payload_.userId_ = {};
            break;
        case Top::LastSyncTime:
        case Top::DeviceId:
            text() = {};
            break;
        case Top::List:
            // The list is emptied in either case; null leaves it a valid empty array, while a
            // string or number makes rows() throw.
            list() = SyncPayload::List{};
            list().isArray = scalar == Scalar::Null;
            break;
        case Top::Other:
            break;
        }
    }
    // A value that is no member's type, an array or an object, wherever it stands.
    bool other() {
        if (depth_ == inPayload)
            payloadValue(Scalar::Other);
        else if (inRowMember())
            reader().setOther(member_);
        else
            listItemThatIsNoObject();
        return true;
    }
    // Depth 2 is also reached inside containers that are no upload list, such as an array given
    // for UserID; listOpen_ keeps their contents out.
    void listItemThatIsNoObject() {
        if (depth_ != inList || !listOpen_)
            return;
        auto& rows = list().rows;
        rows.push_back(reader().notAnObject(rows.size()));
    }
    // Depth alone is not enough, as an array inside a list also leads to 3: in [[5]] the inner
    // array is recorded as a fault and the 5 is then ignored.
    bool inRowMember() const { return depth_ == inRow && rowOpen_ && member_ >= 0; }
    SyncPayload::Text& text() {
        return top_ == Top::LastSyncTime ? payload_.lastSyncTime_ : payload_.deviceId_;
    }
    SyncPayload::List& list() { return payload_.lists_[static_cast<std::size_t>(kind_)]; }
    UploadedRowReader& reader() { return readers_[static_cast<std::size_t>(kind_)]; }

    SyncPayload& payload_;
    // Indexed by RowKind, like lists_, so the constructor must build these in the enum's order.
    std::array<UploadedRowReader, 4> readers_;
    int depth_ = 0;
    bool isObject_ = false;
    Top top_ = Top::Other;
    RowKind kind_ = RowKind::Entry;
    bool listOpen_ = false;
    bool rowOpen_ = false;
    int member_ = -1;
};

} // namespace

SyncPayload SyncPayload::read(std::string_view text) {
    SyncPayload payload;
    PayloadReader reader(payload);
    const std::string what = "\"syncPayloadJson\"";
    readJsonEvents(text, reader, what);
    if (!reader.isObject())
        throw BadRequest(what + " is not a JSON object");
    return payload;
}

std::int64_t SyncPayload::userId() const {
    // Missing stands for an absent member and equally for null, text or another value that is no
    // integer.
    if (userId_.type == Integer::Type::Missing)
        throw BadRequest("\"UserID\" must be a whole number");
    if (userId_.type == Integer::Type::Unsigned) {
        if (userId_.unsignedValue > INT64_MAX)
            throw BadRequest("\"UserID\" is out of range");
        return static_cast<std::int64_t>(userId_.unsignedValue);
    }
    return userId_.value;
}

// An absent member is refused like a wrong type, but an empty string passes here and is left to
// the caller.
const std::string& SyncPayload::lastSyncTime() const {
    if (!lastSyncTime_.isString)
        throw BadRequest("\"LastSyncTime\" must be a string");
    return lastSyncTime_.value;
}

// An empty text passes; the sync service then tells the device apart by its session.
const std::string& SyncPayload::deviceId() const {
    if (!deviceId_.isString)
        throw BadRequest("\"DeviceId\" must be a string");
    return deviceId_.value;
}

// Returns the payload's own vector, so the payload must outlive views of the ids and bodies in it.
// The whole list is scanned first, so a caller never receives one that holds a faulty row.
std::vector<UploadedRow>& SyncPayload::rows(RowKind kind) {
    List& list = lists_[static_cast<std::size_t>(kind)];
    if (!list.isArray)
        throw BadRequest(std::string("\"") + rowWire(kind).uploadList + "\" must be an array");
    for (const UploadedRow& row : list.rows)
        if (row.fault)
            throw BadRequest(*row.fault);
    return list.rows;
}

} // namespace jotvale::server
