using System;
using Vesper.Interop;

namespace Engine
{
    // The base of everything the engine can destroy (scene objects, components, assets). A proxy holds
    // only its native object's id: once the object is destroyed the proxy compares equal to null and
    // any member call raises a HostException.
    public partial class EngineObject
    {
        internal long nativeId;
        // Where the host keeps the object's alive flag (a byte, 0 once destroyed); set with the id.
        internal IntPtr aliveFlag;

        internal static long IdOf(EngineObject o)
        {
            return ReferenceEquals(o, null) ? 0 : o.nativeId;
        }

        bool Alive
        {
            get { return nativeId != 0 && HostObjects.IsAlive(this); }
        }

        public string name
        {
            get
            {
                int failed = 0;
                string value = HostObjects.GetName(nativeId, ref failed);
                if (failed != 0) throw HostError.Take();
                return value;
            }
            set
            {
                int failed = 0;
                HostObjects.SetName(nativeId, value, ref failed);
                if (failed != 0) throw HostError.Take();
            }
        }

        public static bool operator ==(EngineObject a, EngineObject b)
        {
            bool aNull = ReferenceEquals(a, null) || !a.Alive;
            bool bNull = ReferenceEquals(b, null) || !b.Alive;
            if (aNull || bNull) return aNull && bNull;
            return ReferenceEquals(a, b);
        }

        public static bool operator !=(EngineObject a, EngineObject b)
        {
            return !(a == b);
        }

        public static implicit operator bool(EngineObject o)
        {
            return !ReferenceEquals(o, null) && o.Alive;
        }

        public override bool Equals(object other)
        {
            EngineObject o = other as EngineObject;
            if (other != null && ReferenceEquals(o, null)) return false;
            return this == o;
        }

        public override int GetHashCode()
        {
            return nativeId.GetHashCode();
        }

        public override string ToString()
        {
            return Alive ? name + " (" + GetType().Name + ")" : "null";
        }
    }
}
