// Prints the runtime's default text of each number read from standard input: one bit pattern in hex a
// line, of a float (8 digits) or a double (16 digits).
using System;
using System.Globalization;
using System.IO;

static class NumberTextProbe {
  static void Main() {
    CultureInfo.CurrentCulture = CultureInfo.InvariantCulture;
    var output = new StreamWriter(Console.OpenStandardOutput());
    string line;
    while ((line = Console.ReadLine()) != null) {
      line = line.Trim();
      if (line.Length == 16) {
        output.WriteLine(BitConverter.Int64BitsToDouble(Convert.ToInt64(line, 16)).ToString());
      } else {
        byte[] bytes = BitConverter.GetBytes(Convert.ToUInt32(line, 16));
        output.WriteLine(BitConverter.ToSingle(bytes, 0).ToString());
      }
    }
    output.Flush();
  }
}
