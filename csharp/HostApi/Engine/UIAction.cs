using System;
using System.Collections.Generic;

namespace Engine
{
    // A UI control's event (a button's click, a slider's new value): listeners run in the order added,
    // the template's first; one that throws is logged and the others still run. RemoveAllListeners
    // removes the listeners the module added (the template's stay).
    public sealed class UIAction
    {
        readonly UIActionListeners<Action> listeners;
        readonly Action invoke;

        internal UIAction(EngineObject owner, string name, Func<Action, int> add, Action<int> remove, Action invoke)
        {
            listeners = new UIActionListeners<Action>(owner, name, add, remove);
            this.invoke = invoke;
        }

        public void AddListener(Action call) { listeners.Add(call); }
        public void RemoveListener(Action call) { listeners.Remove(call); }
        public void RemoveAllListeners() { listeners.RemoveAll(); }
        public void Invoke() { invoke(); }
    }

    public sealed class UIAction<T>
    {
        readonly UIActionListeners<Action<T>> listeners;
        readonly Action<T> invoke;

        internal UIAction(EngineObject owner, string name, Func<Action<T>, int> add, Action<int> remove, Action<T> invoke)
        {
            listeners = new UIActionListeners<Action<T>>(owner, name, add, remove);
            this.invoke = invoke;
        }

        public void AddListener(Action<T> call) { listeners.Add(call); }
        public void RemoveListener(Action<T> call) { listeners.Remove(call); }
        public void RemoveAllListeners() { listeners.RemoveAll(); }
        public void Invoke(T value) { invoke(value); }
    }

    // The host ids of the module's listeners of one event of one object (a proxy may be made anew, the
    // listeners stay with the object).
    internal sealed class UIActionListeners<D> where D : class
    {
        static readonly Dictionary<string, List<KeyValuePair<D, int>>> byEvent =
            new Dictionary<string, List<KeyValuePair<D, int>>>();

        readonly string key;
        readonly Func<D, int> add;
        readonly Action<int> remove;

        internal UIActionListeners(EngineObject owner, string name, Func<D, int> add, Action<int> remove)
        {
            key = EngineObject.IdOf(owner) + ":" + name;
            this.add = add;
            this.remove = remove;
        }

        List<KeyValuePair<D, int>> List()
        {
            List<KeyValuePair<D, int>> list;
            if (!byEvent.TryGetValue(key, out list))
            {
                list = new List<KeyValuePair<D, int>>();
                byEvent[key] = list;
            }
            return list;
        }

        internal void Add(D call)
        {
            if (call == null) throw new ArgumentNullException("call");
            int id = add(call);
            List().Add(new KeyValuePair<D, int>(call, id));
        }

        // The last added listener equal to `call`; nothing when there is none.
        internal void Remove(D call)
        {
            var list = List();
            for (int i = list.Count - 1; i >= 0; --i)
            {
                if (!Equals(list[i].Key, call)) continue;
                remove(list[i].Value);
                list.RemoveAt(i);
                return;
            }
        }

        internal void RemoveAll()
        {
            var list = List();
            foreach (var entry in list) remove(entry.Value);
            byEvent.Remove(key);
        }
    }
}
