// A standard [MS-NRBF] peer for the save-file tests: Mono's BinaryFormatter reads and writes our save
// and statistics files through the classes below. Built twice by the tests: as "Tumbler" 1.0.0.0
// (the library name our files carry, so the framework binds them with no help) and as "NrbfPeer"
// 2.3.4.5 (another library, bound through AnyLibraryBinder, and written under its own name).
//
// Texts travel between the tests and the peer as lines of hex-encoded UTF-8, each prefixed with x:
//   i x<id> <int>            an integer cell        s x<id> x<text>|-   a text cell (- for null)
//   l x<listId>              a statistics list      c x<id> <int>       a statistic of the last list
//
// Usage: peer read-save <file> [--no-binder]      peer read-stats <file> [--no-binder]
//        peer write-save <file> <cells> [--intern] [--capacity N] [--untyped]
//        peer write-stats <file> <cells> [--intern] [--untyped]

using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

#if TUMBLER_NAMES
[assembly: AssemblyVersion("1.0.0.0")]
#else
[assembly: AssemblyVersion("2.3.4.5")]
#endif

[Serializable]
public class IntCell {
    public string Id;
    public int Value;
    public IntCell(string id, int value) { Id = id; Value = value; }
}

[Serializable]
public class StringCell {
    public string Id;
    public string Value;
    public StringCell(string id, string value) { Id = id; Value = value; }
}

[Serializable]
public class StatsList {
    public string ListId;
    public List<IntCell> stats = new List<IntCell>();
    public StatsList(string listId) { ListId = listId; }
}

// Binds our class names from any library, and the framework's lists and arrays of them.
sealed class AnyLibraryBinder : SerializationBinder {
    const string ListPrefix = "System.Collections.Generic.List`1[[";

    public override Type BindToType(string assemblyName, string typeName) { return Map(typeName); }

    static Type Map(string name) {
        if (name.StartsWith(ListPrefix)) {
            string argument = name.Substring(ListPrefix.Length);
            Type element = Map(argument.Substring(0, argument.IndexOfAny(new[] {',', ']'})).Trim());
            return element == null ? null : typeof(List<>).MakeGenericType(element);
        }
        if (name.EndsWith("[]")) {
            Type element = Map(name.Substring(0, name.Length - 2));
            return element == null ? null : element.MakeArrayType();
        }
        string simple = name.Substring(name.LastIndexOfAny(new[] {'.', '+'}) + 1);
        switch (simple) {
            case "IntCell": return typeof(IntCell);
            case "StringCell": return typeof(StringCell);
            case "StatsList": return typeof(StatsList);
        }
        return null;
    }
}

static class Peer {
    static readonly Dictionary<string, string> Interned = new Dictionary<string, string>();
    static bool intern;

    static string Hex(string s) {
        var sb = new StringBuilder("x");
        foreach (byte b in Encoding.UTF8.GetBytes(s)) sb.Append(b.ToString("x2"));
        return sb.ToString();
    }

    static string Text(string field) {
        if (field == "-") return null;
        var bytes = new byte[(field.Length - 1) / 2];
        for (int i = 0; i < bytes.Length; ++i) bytes[i] = Convert.ToByte(field.Substring(1 + 2 * i, 2), 16);
        string s = Encoding.UTF8.GetString(bytes);
        if (!intern) return s;
        string shared;
        if (Interned.TryGetValue(s, out shared)) return shared;
        Interned[s] = s;
        return s;
    }

    static BinaryFormatter Formatter(bool binder, bool untyped) {
        var f = new BinaryFormatter();
        if (binder) f.Binder = new AnyLibraryBinder();
        if (untyped) f.TypeFormat = FormatterTypeStyle.TypesWhenNeeded;
        return f;
    }

    static bool Flag(string[] args, string flag) { return Array.IndexOf(args, flag) >= 0; }

    static int ReadSave(string path, bool binder) {
        var f = Formatter(binder, false);
        using (var s = File.OpenRead(path)) {
            var ints = (List<IntCell>)f.Deserialize(s);
            foreach (var c in ints) Console.WriteLine("i " + Hex(c.Id) + " " + c.Value);
            if (s.Position < s.Length) {
                var strings = (List<StringCell>)f.Deserialize(s);
                foreach (var c in strings) Console.WriteLine("s " + Hex(c.Id) + " " + (c.Value == null ? "-" : Hex(c.Value)));
            }
        }
        return 0;
    }

    static int ReadStats(string path, bool binder) {
        var f = Formatter(binder, false);
        using (var s = File.OpenRead(path)) {
            var lists = (List<StatsList>)f.Deserialize(s);
            foreach (var l in lists) {
                Console.WriteLine("l " + Hex(l.ListId));
                foreach (var c in l.stats) Console.WriteLine("c " + Hex(c.Id) + " " + c.Value);
            }
        }
        return 0;
    }

    static int WriteSave(string path, string cells, string[] args) {
        var ints = new List<IntCell>();
        var strings = new List<StringCell>();
        int capacity = Array.IndexOf(args, "--capacity");
        if (capacity >= 0) {
            ints.Capacity = int.Parse(args[capacity + 1]);
            strings.Capacity = int.Parse(args[capacity + 1]);
        }
        foreach (string line in File.ReadAllLines(cells)) {
            string[] p = line.Split(' ');
            if (p[0] == "i") ints.Add(new IntCell(Text(p[1]), int.Parse(p[2])));
            if (p[0] == "s") strings.Add(new StringCell(Text(p[1]), Text(p[2])));
        }
        var f = Formatter(false, Flag(args, "--untyped"));
        using (var s = File.Create(path)) {
            f.Serialize(s, ints);
            f.Serialize(s, strings);
        }
        return 0;
    }

    static int WriteStats(string path, string cells, string[] args) {
        var lists = new List<StatsList>();
        foreach (string line in File.ReadAllLines(cells)) {
            string[] p = line.Split(' ');
            if (p[0] == "l") lists.Add(new StatsList(Text(p[1])));
            if (p[0] == "c") lists[lists.Count - 1].stats.Add(new IntCell(Text(p[1]), int.Parse(p[2])));
        }
        var f = Formatter(false, Flag(args, "--untyped"));
        using (var s = File.Create(path)) f.Serialize(s, lists);
        return 0;
    }

    static int Main(string[] args) {
        try {
            intern = Flag(args, "--intern");
            bool binder = !Flag(args, "--no-binder");
            switch (args[0]) {
                case "read-save": return ReadSave(args[1], binder);
                case "read-stats": return ReadStats(args[1], binder);
                case "write-save": return WriteSave(args[1], args[2], args);
                case "write-stats": return WriteStats(args[1], args[2], args);
            }
            Console.Error.WriteLine("unknown command " + args[0]);
            return 2;
        } catch (Exception e) {
            Console.Error.WriteLine(e.ToString());
            return 1;
        }
    }
}
