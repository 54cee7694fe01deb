using System;
using System.Collections.Generic;

namespace Vesper.Binding
{
    // A value holder that tells its listeners when the value changes (old value, new value).
    public class BindableProperty<T>
    {
        T value;

        public event Action<T, T> OnValueChanged;

        public BindableProperty() { }

        public BindableProperty(T value) { this.value = value; }

        public T Value
        {
            get { return value; }
            set
            {
                if (EqualityComparer<T>.Default.Equals(this.value, value)) return;
                T old = this.value;
                this.value = value;
                Action<T, T> changed = OnValueChanged;
                if (changed != null) changed(old, value);
            }
        }

        // The value's text form; empty for null.
        public override string ToString()
        {
            return value == null ? string.Empty : value.ToString();
        }
    }
}
