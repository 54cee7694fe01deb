using System;
using Vesper.Binding;

namespace Vesper.Json
{
    // The conversions the mapper lacks, registered before the module runs: floats and the bindable
    // properties travel as JSON strings of their text forms (current culture, as float.ToString and
    // float.Parse use it). Each converter is made once and kept; Register() may run again and then
    // replaces the tables' entries with the same objects.
    public static class JsonRegistrations
    {
        // Exporter, then importer, for each type, in this order.
        public static readonly Type[] Types =
        {
            typeof(float),
            typeof(BindableProperty<object>),
            typeof(BindableProperty<byte>),
            typeof(BindableProperty<sbyte>),
            typeof(BindableProperty<int>),
            typeof(BindableProperty<uint>),
            typeof(BindableProperty<bool>),
            typeof(BindableProperty<short>),
            typeof(BindableProperty<ushort>),
            typeof(BindableProperty<long>),
            typeof(BindableProperty<ulong>),
            typeof(BindableProperty<char>),
            typeof(BindableProperty<double>),
            typeof(BindableProperty<float>),
            typeof(BindableProperty<decimal>),
        };

        static ExporterFunc<float> floatExporter;
        static ImporterFunc<string, float> floatImporter;

        public static void Register()
        {
            JsonMapper.RegisterExporter(floatExporter ?? (floatExporter = (value, writer) => writer.Write(value.ToString())));
            JsonMapper.RegisterImporter(floatImporter ?? (floatImporter = text => float.Parse(text)));
            Bindable<object>.Register(text => text);
            Bindable<byte>.Register(byte.Parse);
            Bindable<sbyte>.Register(sbyte.Parse);
            Bindable<int>.Register(int.Parse);
            Bindable<uint>.Register(uint.Parse);
            Bindable<bool>.Register(bool.Parse);
            Bindable<short>.Register(short.Parse);
            Bindable<ushort>.Register(ushort.Parse);
            Bindable<long>.Register(long.Parse);
            Bindable<ulong>.Register(ulong.Parse);
            Bindable<char>.Register(char.Parse);
            Bindable<double>.Register(double.Parse);
            Bindable<float>.Register(float.Parse);
            Bindable<decimal>.Register(decimal.Parse);
        }

        // The cached pair of converters of one bindable property type.
        static class Bindable<T>
        {
            static ExporterFunc<BindableProperty<T>> exporter;
            static ImporterFunc<string, BindableProperty<T>> importer;

            public static void Register(Func<string, T> parse)
            {
                JsonMapper.RegisterExporter(exporter ?? (exporter = (property, writer) => writer.Write(property.ToString())));
                JsonMapper.RegisterImporter(importer ?? (importer = text => new BindableProperty<T>(parse(text))));
            }
        }
    }
}
