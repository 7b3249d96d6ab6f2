#!/usr/bin/env python3
"""Writes the seed corpora under fuzz/corpus/<harness>/ from inputs of the project's own tests
(tests/sync, tests/content, tests/organisers, tests/home, tests/server). Run it again after
changing a harness's input layout; libFuzzer grows the corpora from here."""
import hashlib
import json
import pathlib

CORPUS = pathlib.Path(__file__).resolve().parent / "corpus"


def write(harness, inputs):
    folder = CORPUS / harness
    folder.mkdir(parents=True, exist_ok=True)
    for data in inputs:
        if isinstance(data, str):
            data = data.encode("utf-8", "surrogatepass")
        name = hashlib.sha1(data).hexdigest()[:16]
        (folder / name).write_bytes(data)


def envelope(result):
    return json.dumps({"d": result}, ensure_ascii=False, separators=(",", ":"))


# --- sync replies: first byte even = whole reply, odd = the result document alone ---
results = [
    '{"status":"SUCCESS"}',
    '{"status":"DENIED","message":"Bad user"}',
    '{"status":"SUCCESS","serverChanges":[{"APP_UUID":"a"},{"APP_UUID":"b"},5]}',
    '{"status":"SUCCESS","serverUrls":{}}',
    '{"extra":{"serverChanges":[5],"status":"NO"},"serverChanges":[{"APP_UUID":"a","junk":[{"APP_UUID":"b"},[]],'
    '"ENTRYCONTENT":"c"},{"APP_UUID":"d","APP_UUID":null,"ENTRYID":"e","ENTRYCONTENT":{"b":[1,2.5,{"c":null}],'
    '"a":true}}],"serverUrls":5,"serverUrls":[{"UrlID":"u","IsDeleted":"true"}],"serverNotebooks":[{"NotebookID":'
    '"n"}],"serverNotebooks":null,"message":["why",1],"status":"SUCCESS"}',
    '{"status":"SUCCESS","serverChanges":[{},[1],7]}',
    '{"status":"SUCCESS","serverReminders":[{},{},null]}',
    '{"serverNotebooks":{},"serverUrls":"x","status":"SUCCESS"}',
    '{"status":"SUCCESS","serverUrls":[3],"serverUrls":[]}',
    '{"status":{"SUCCESS":1}}',
    '{"status":"SUCCESS","serverChanges":[{"AppUUID":"l1","EntryContent":"caf\u00e9","EntryDate":"2025-03-01 09:00:00",'
    '"UpdatedAt":"2025-03-01T10:00:00","IsHidden":0,"EntryType":1,"ParentID":null}],"serverReminders":[{"ReminderID":'
    '"r1","Title":"t","Hour":9,"Minute":30,"IsDeleted":false}],"serverUrls":[{"UrlID":"u1","Title":"x","Url":'
    '"https://e.x","IsDeleted":0}],"serverNotebooks":[{"NotebookID":"n1","Name":"N","QueryPayload":"{}",'
    '"SortOrder":2}]}',
]
replies = [
    '{"d":"{\\"status\\":\\"SUCCESS\\"}"}',
    ' \r\n{\n "d"\t:  "x" \n}\t\r\n',
    '{"d":"a\\"b\\\\c\\/d\\be\\ff\\ng\\rh\\ti"}',
    '{"d":"\\u00e9\\u20AC\\ud83d\\ude00 \\u0000 \\u003c"}',
    '{"d":"caf\u00e9 \u20ac \U0001F600"}',
    '{"d":""}', '{"d":"\\udc00"}', '{"d":"\\ud83dx"}', '{"d":"\\ud83d \\ude00"}', '{"d":"\\u12g4"}',
    '{"d":"a\tb"}', '{"a":[1,{"d":"no"}],"d":"yes"}', '{"d":"first","d":"second"}', '{"\\u0064":"x"}',
    '{"d":"x"} {}', '{"d":"abc', '{"d":{"status":"SUCCESS"}}', '["d","x"]', '',
] + [envelope(r) for r in results]
write("sync_reply", [b"\x00" + r.encode() for r in replies] + [b"\x01" + r.encode() for r in results])

# --- reply decoding: the Content-Type line, then the body ---
decoding = [
    (b"application/json", b"caf\xc3\xa9"), (b"Application/JSON", b"caf\xc3\xa9"),
    (b"application/json; charset=utf-8", b"caf\xc3\xa9"), (b"application/json; charset=ISO-8859-1", b"caf\xe9"),
    (b'text/plain; charset="windows-1252"', b"\x80"), (b"text/plain", b"caf\xc3\xa9"), (b"", b"caf\xe9"),
    (b"application/json; charset=x-nonsense", b"caf\xe9"), (b"text/plain; charset=ISO-8859-1", b"\x80"),
    (b"application/json", b"caf\xe9"), (b"application/json; charset=UTF-8", b'{"d":"\xff"}'),
    (b"application/json", b"\xef\xbb\xbf{\"d\":\"x\"}"), (b"application/json; charset=utf-16", b"\xff\xfe{\x00}\x00"),
    (b"application/json; charset=Shift_JIS", b"\x82\xa0"),
]
write("reply_decoding", [t + b"\n" + b for t, b in decoding])

# --- Delta content ---
deltas = [
    '[{"insert":"\\n"}]',
    '[{"insert":"Hello "},{"insert":"world","attributes":{"bold":true,"italic":true}},{"insert":"\\n"}]',
    '[{"insert":"red","attributes":{"color":"#FFFF0000"}},{"insert":" and ","attributes":{"italic":true,"bold":true}},'
    '{"insert":"site","attributes":{"link":"example.com"}},{"insert":"\\n"}]',
    '[{"insert":"one"},{"insert":"\\n","attributes":{"list":"ordered"}},{"insert":"two"},{"insert":"\\n",'
    '"attributes":{"list":"checked"}},{"insert":"three\\n"}]',
    '[{"insert":"x","attributes":{"font":"serif","size":{"px":12}}},{"insert":"\\n","attributes":{"header":2,"list":"bullet"}}]',
    '[{"insert":"a"},{"insert":{"image":"https://e.x/p.png"},"attributes":{"width":"20"}},{"insert":{"video":"v"}},{"insert":"\\n"}]',
    '[{"insert":"tab\\there \U0001F600 \\u0001 \\"q\\" \\\\ \\n\\n\\nend\\n"}]',
    '[{"attributes":{"bold":true},"insert":"b"},{"insert":"\\n"}]',
    '[{"insert":"a","attributes":{}},{"insert":"b\\n","attributes":null}]',
    '[{"insert":"no break"}]', '[{"insert":"a\\n\\n\\n"}]', '[{"insert":"a\\n"},{"insert":"\\n"}]',
    '[{"insert":"b","future":{"x":1}},{"insert":"\\n"}]',
    '[]', '[{"retain":1}]', '[Alarm: 09:00] Call', 'one\r\ntwo', '  hi \n', '   ',
    '[{"insert":"raw\tline\nbreak"}]',
]
write("delta_round_trip", deltas)

# --- notebook query payloads ---
queries = [
    '{"searchText":"meeting notes","includeTags":[],"excludeTags":[],"entryType":1}',
    '{"searchText":null,"includeTags":[],"excludeTags":[],"entryType":null}',
    '{"searchText":"say \\"hi\\" \\\\ \u00fcber","includeTags":["a","b"],"excludeTags":["c"],"entryType":1}',
    '{"entryType":0,"searchText":"plan"}', '{"entryType":2}', '{"entryType":-1}',
    '{"searchText":"a","future":{"member":[1]}}', '{"entryType":1.0}', '{"entryType":"1"}', '{"entryType":true}',
    '{"searchText":5}', '{"includeTags":[1]}', '{"excludeTags":null}', '{"excludeTags":["a",null]}',
    '', '[]', '{"entryType":9223372036854775807}',
]
write("notebook_query", queries)

# --- entry links: the server base address line, then the text ---
base = "https://sync.example.org"
link_texts = [
    "example.com/a", "  example.com \n", "http://e.x", "HTTPS://E.X", "ftp://e.x", "",
    "https://https://e.x", "http://https://e.x", " https://https://https://e.x ", "mailto:a@e.x",
    base + "/entry/42", "http://sync.example.org/entry/1700", base + "/entry/17/x?y",
    '[{"insert":"child","attributes":{"link":"' + base + '/entry/42"}},{"insert":"\\n"}]',
    "see " + base + "/entry/7 and " + base + "/entry/8, again " + base + "/entry/7",
]
write("entry_links", [base + "\n" + t for t in link_texts] + ["\n" + base + "/entry/1"])

# --- server requests: operation byte, flag byte (1 token, 2 foreign token, 4 wrap), body ---
OPS = ["USERLOGIN", "REGISTERUSER", "SYNCDATABASE", "SUBMITTRIVIASCORE", "LOGOUT", "SEEDDAILYTRIVIA",
       "GETDAILYCHALLENGE", "GETDAILYCHAMP", "NOSUCHOPERATION"]


def request(op, flags, body):
    return bytes([OPS.index(op), flags]) + body.encode()


entry = {"AppUUID": "e1", "EntryContent": '[{"insert":"hi\\n"}]', "EntryDate": "2025-03-01 09:00:00",
         "IsHidden": 0, "UpdatedAt": "2025-03-01T09:00:00", "EntryType": 0, "RecurrenceRule": "NONE",
         "WeekendBehavior": 0, "AssignedTo": "", "ParentEntryId": "", "IsDeleted": 0,
         "SyncFlags": "000000000000000"}
reminder = {"ReminderID": "r1", "Title": "Tea", "Body": "", "Hour": 9, "Minute": 30, "RecurrenceRule": "NONE",
            "TargetYear": 2025, "TargetMonth": 3, "TargetDay": 1, "Weekdays": "", "ShiftToFriday": 0,
            "ShowOnCalendar": 1, "UpdatedAt": "2025-03-01T09:00:00", "IsDeleted": 0, "SyncFlags": "0", "IsActive": 1}
url = {"UrlID": "u1", "Title": "t", "Url": "https://e.x", "UpdatedAt": "2025-03-01T09:00:00", "IsDeleted": 0}
notebook = {"NotebookID": "n1", "Name": "N", "QueryPayload": "{}", "Icon": "", "SortOrder": 1,
            "UpdatedAt": "2025-03-01T09:00:00", "IsDeleted": 0}
sync = {"UserID": 1, "LastSyncTime": "1900-01-01T00:00:00", "DeviceId": "d1", "ClientChanges": [entry],
        "ClientReminders": [reminder], "ClientUrls": [url], "ClientNotebooks": [notebook]}
score = {"TargetDate": "2025-03-01", "UserId": 1, "UserName": "fuzz", "CorrectCount": 7, "ElapsedSeconds": 90}
server = [
    request("USERLOGIN", 4, json.dumps({"Username": "fuzz", "Password": "correct horse battery"})),
    request("USERLOGIN", 4, json.dumps({"Username": "nobody", "Password": "x"})),
    request("REGISTERUSER", 4, json.dumps({"Username": "Ada", "Email": "ada@example.org", "Password": "pw"})),
    request("REGISTERUSER", 4, json.dumps({"Username": "\u202eevil", "Email": "e@x", "Password": "pw"})),
    request("SYNCDATABASE", 5, json.dumps(sync)),
    request("SYNCDATABASE", 4, json.dumps(sync)),
    request("SYNCDATABASE", 6, json.dumps(sync)),
    request("SUBMITTRIVIASCORE", 5, json.dumps(score)),
    request("LOGOUT", 1, "{}"),
    request("SEEDDAILYTRIVIA", 0, json.dumps({"targetDate": "2025-03-01"})),
    request("GETDAILYCHALLENGE", 0, json.dumps({"targetDate": "2025-03-01"})),
    request("GETDAILYCHAMP", 0, json.dumps({"targetDate": "2025-03-01"})),
    request("SYNCDATABASE", 1, '{"syncPayloadJson":"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["}'),
    request("USERLOGIN", 0, '{"loginPayloadJson":5}'),
    request("NOSUCHOPERATION", 0, "{}"),
]
write("server_requests", server)
